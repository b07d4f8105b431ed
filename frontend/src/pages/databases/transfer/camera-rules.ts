// The receiver's rules that need no camera: what each camera failure tells
// the user, how large a sampled picture is, and the progress figures.

export const SAMPLE_INTERVAL_MS = 66;
export const MAX_SAMPLE_WIDTH = 960;

/** The message for a failed camera start, by the media-capture error's name. */
export function cameraFailureMessage(error: unknown): string {
  const name = error instanceof Error || (error instanceof Object && "name" in error) ? String((error as Error).name) : "";
  switch (name) {
    case "NotAllowedError":
    case "SecurityError":
      return "Camera permission was denied. Allow camera access for Fenrow and try again.";
    case "NotFoundError":
    case "OverconstrainedError":
      return "No camera was found on this computer.";
    case "NotReadableError":
      return "The camera is in use by another program.";
    default:
      return `The camera could not be started: ${error instanceof Error ? error.message : String(error)}`;
  }
}

/** The message when the window offers no camera interface at all. */
export function noCameraMessage(secureContext: boolean): string {
  const message = "Camera access is not available in this window.";
  return secureContext
    ? message
    : `${message} This window is not a secure context, so the camera API is hidden. Restart Fenrow and try again.`;
}

/** A picture's size once scaled to at most 960 pixels wide, the height in proportion. */
export function sampleSize(width: number, height: number): { width: number; height: number } {
  if (width <= MAX_SAMPLE_WIDTH) return { width, height };
  return { width: MAX_SAMPLE_WIDTH, height: Math.round((height * MAX_SAMPLE_WIDTH) / width) };
}

/** The label of the i-th video input (counting from 0) in the chooser. */
export function cameraLabel(label: string, index: number): string {
  return label || `Camera ${index + 1}`;
}

export function progressPercent(known: number, blockCount: number): number {
  return blockCount > 0 ? Math.round((100 * known) / blockCount) : 0;
}
