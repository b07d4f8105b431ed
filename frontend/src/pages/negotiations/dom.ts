// Building the negotiations page's elements: texts always go in as text, so
// names and notes with markup in them show as typed.

type Child = Node | string | null | undefined | false;
type Props = Record<string, string | number | boolean | undefined>;

/** An element with attributes (class, id, title, aria-*, data-*) and children; false, null and undefined children are left out. */
export function el<K extends keyof HTMLElementTagNameMap>(tag: K, props: Props | string = {}, ...children: Child[]): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  const attributes = typeof props === "string" ? { class: props } : props;
  for (const [name, value] of Object.entries(attributes)) {
    if (value === undefined || value === false) continue;
    node.setAttribute(name, value === true ? "" : String(value));
  }
  for (const child of children) {
    if (child !== null && child !== undefined && child !== false) node.append(child);
  }
  return node;
}

/** Replaces an element's children. */
export function fill(parent: Element, ...children: Child[]): void {
  parent.replaceChildren(...(children.filter((child) => child !== null && child !== undefined && child !== false) as Array<Node | string>));
}

/** A value with a smaller line under it, as the tables stack them. */
export function stacked(main: string | Node, sub: string | Node, subClass = ""): Child[] {
  return [el("span", "neg-main", main), sub ? el("span", `neg-sub ${subClass}`.trim(), sub) : null];
}

const SVG = "http://www.w3.org/2000/svg";
const ICON_PATHS = {
  file: ["M5.5 2.5h6l3.5 3.5v11.5h-9.5z", "M11.5 2.5V6h3.5", "M7.5 10h5M7.5 13h5"],
  letter: ["M3 5.5h14v10H3z", "M3 6l7 5.5L17 6"],
} as const;

/** A small line icon (a file or a letter), hidden from assistive technology. */
export function icon(kind: keyof typeof ICON_PATHS, className: string): SVGSVGElement {
  const svg = document.createElementNS(SVG, "svg");
  svg.setAttribute("viewBox", "0 0 20 20");
  svg.setAttribute("class", className);
  svg.setAttribute("aria-hidden", "true");
  for (const d of ICON_PATHS[kind]) {
    const path = document.createElementNS(SVG, "path");
    path.setAttribute("d", d);
    svg.append(path);
  }
  return svg;
}
