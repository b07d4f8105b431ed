// A tag as a coloured chip: the name in the tag's colour (lightened where a
// dark colour would not read) on a faint fill of the same colour with a
// slightly stronger border.
import { blend, readableTextColor } from "../logic/contrast";

const DEFAULT_COLOR = "#6366f1";
/** The cards' surface (--surface) the chips are drawn on. */
const CHIP_SURFACE = "#121821";
const FILL_ALPHA = 0x22;

/** The tag's colour as #rrggbb; anything else the store may hold becomes the default colour. */
export function tagColor(color: string): string {
  const short = /^#([0-9a-f])([0-9a-f])([0-9a-f])$/i.exec(color);
  if (short) return `#${short[1]}${short[1]}${short[2]}${short[2]}${short[3]}${short[3]}`.toLowerCase();
  return /^#[0-9a-f]{6}$/i.test(color) ? color.toLowerCase() : DEFAULT_COLOR;
}

export interface TagChipColors {
  text: string;
  fill: string;
  border: string;
}

/** A chip's colours for a tag colour: text that reads at 4.5:1 on the chip's own fill over the cards' surface. */
export function tagChipColors(tagColorText: string): TagChipColors {
  const color = tagColor(tagColorText);
  return {
    text: readableTextColor(color, blend(color, FILL_ALPHA / 255, CHIP_SURFACE)),
    fill: `${color}${FILL_ALPHA.toString(16)}`,
    border: `${color}55`,
  };
}

export function tagChip(tag: { name: string; color: string }): HTMLSpanElement {
  const colors = tagChipColors(tag.color);
  const chip = document.createElement("span");
  chip.className = "tag-chip";
  chip.textContent = tag.name;
  chip.title = tag.name;
  chip.style.color = colors.text;
  chip.style.background = colors.fill;
  chip.style.borderColor = colors.border;
  return chip;
}
