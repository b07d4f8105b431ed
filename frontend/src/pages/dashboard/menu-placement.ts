// Where the period menu opens: just below its button, aligned with the
// button's left edge, moved left so it stays 8 px clear of the window's
// right edge, and never closer than 8 px to the left edge.

export const MENU_GAP = 4;
export const EDGE_MARGIN = 8;

export interface MenuPosition {
  left: number;
  top: number;
}

export function menuPosition(button: { left: number; bottom: number }, menuWidth: number, windowWidth: number): MenuPosition {
  const rightmost = windowWidth - EDGE_MARGIN - menuWidth;
  return { left: Math.max(EDGE_MARGIN, Math.min(button.left, rightmost)), top: button.bottom + MENU_GAP };
}
