// A tag as a coloured chip: the name in the tag's colour on a faint fill of
// the same colour with a slightly stronger border.

const DEFAULT_COLOR = "#6366f1";

/** The tag's colour as #rrggbb; anything else the store may hold becomes the default colour. */
export function tagColor(color: string): string {
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(color);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`.toLowerCase();
  return /^#[0-9a-f]{6}$/i.test(color) ? color.toLowerCase() : DEFAULT_COLOR;
}

export function tagChip(tag: { name: string; color: string }): HTMLSpanElement {
  const color = tagColor(tag.color);
  const chip = document.createElement("span");
  chip.className = "tag-chip";
  chip.textContent = tag.name;
  chip.title = tag.name;
  chip.style.color = color;
  chip.style.background = `${color}22`;
  chip.style.borderColor = `${color}55`;
  return chip;
}
