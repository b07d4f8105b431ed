import { describe, expect, it } from "vitest";
import { cameraFailureMessage, cameraLabel, noCameraMessage, sampleSize } from "./camera-rules";

const failure = (name: string, message = "boom") => Object.assign(new Error(message), { name });

describe("camera failures", () => {
  it.each([
    ["NotAllowedError", "Camera permission was denied. Allow camera access for Fenrow and try again."],
    ["SecurityError", "Camera permission was denied. Allow camera access for Fenrow and try again."],
    ["NotFoundError", "No camera was found on this computer."],
    ["OverconstrainedError", "No camera was found on this computer."],
    ["NotReadableError", "The camera is in use by another program."],
    ["AbortError", "The camera could not be started: boom"],
  ])("explains %s", (name, message) => {
    expect(cameraFailureMessage(failure(name))).toBe(message);
  });

  it("names a hidden camera interface and, outside a secure context, why", () => {
    expect(noCameraMessage(true)).toBe("Camera access is not available in this window.");
    expect(noCameraMessage(false)).toBe(
      "Camera access is not available in this window. This window is not a secure context, so the camera API is hidden. Restart Fenrow and try again.",
    );
  });
});

it.each([
  [1280, 720, 960, 540],
  [1920, 1081, 960, 541],
  [640, 480, 640, 480],
])("samples a %ix%i picture at %ix%i", (width, height, sampledWidth, sampledHeight) => {
  expect(sampleSize(width, height)).toEqual({ width: sampledWidth, height: sampledHeight });
});

it("labels an unnamed camera by its place", () => {
  expect([cameraLabel("", 0), cameraLabel("Front", 1)]).toEqual(["Camera 1", "Front"]);
});
