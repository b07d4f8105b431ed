// The tag list on the settings page: one row per tag with its colour swatch,
// to edit or delete it, and the tag dialog behind "+ Add Tag".
import type { PageModule } from "../shell";

export const tagList: Required<Pick<PageModule, "redraw">> = {
  redraw() {
    // The rows arrive together with the tag dialog.
  },
};
