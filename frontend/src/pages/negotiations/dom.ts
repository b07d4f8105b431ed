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
