// Where a dropped row lands. Within its own list the dragged row takes the
// target's place and the rows in between shift one place towards where it
// came from (A onto C in A B C D gives B C A D; D onto B gives A D B C).
// Into another list it goes before the target row, or last.

/** The list's ids after dropping `dragged` on `target` of the same list. */
export function reorderedIds(ids: readonly string[], dragged: string, target: string): string[] {
  const targetAt = ids.indexOf(target);
  if (dragged === target || targetAt < 0 || !ids.includes(dragged)) return [...ids];
  const rest = ids.filter((id) => id !== dragged);
  rest.splice(targetAt, 0, dragged);
  return rest;
}

/** Another list's ids after `dragged` arrives before `target`, or at the end when there is no target. */
export function insertedIds(ids: readonly string[], dragged: string, target: string | null): string[] {
  const rest = ids.filter((id) => id !== dragged);
  const at = target === null ? -1 : rest.indexOf(target);
  rest.splice(at < 0 ? rest.length : at, 0, dragged);
  return rest;
}
