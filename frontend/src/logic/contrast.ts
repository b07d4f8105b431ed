// Colour contrast as WCAG 2 measures it, for colours the user picks (tag
// colours): text drawn in such a colour is lightened until it reads well on
// the dark surfaces the page uses. Pure, so it is tested without a browser.

type Rgb = [number, number, number];

function rgbOf(hex: string): Rgb {
  return [1, 3, 5].map((start) => Number.parseInt(hex.slice(start, start + 2), 16)) as Rgb;
}

function hexOf(rgb: Rgb): string {
  return `#${rgb.map((channel) => Math.round(channel).toString(16).padStart(2, "0")).join("")}`;
}

function luminance(rgb: Rgb): number {
  const [r, g, b] = rgb.map((channel) => {
    const value = channel / 255;
    return value <= 0.03928 ? value / 12.92 : ((value + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

/** The contrast ratio of two #rrggbb colours, from 1 to 21. */
export function contrastRatio(first: string, second: string): number {
  const [lighter, darker] = [luminance(rgbOf(first)), luminance(rgbOf(second))].sort((a, b) => b - a);
  return (lighter + 0.05) / (darker + 0.05);
}

/** The colour seen when `color` is laid at this opacity (0–1) over `under`. */
export function blend(color: string, opacity: number, under: string): string {
  const top = rgbOf(color);
  const bottom = rgbOf(under);
  return hexOf(top.map((channel, i) => channel * opacity + bottom[i] * (1 - opacity)) as Rgb);
}

/** WCAG AA for normal text. */
export const READABLE_CONTRAST = 4.5;

/**
 * The colour itself when text in it reads at 4.5:1 on the background;
 * otherwise the same hue mixed with just enough white to get there.
 */
export function readableTextColor(color: string, background: string): string {
  for (let white = 0; white <= 1; white += 0.05) {
    const candidate = blend("#ffffff", white, color);
    if (contrastRatio(candidate, background) >= READABLE_CONTRAST) return candidate;
  }
  return "#ffffff";
}
