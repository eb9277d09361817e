// A phone or tablet has no keyboard of its own: on touch screens the page shows a bar of the keys
// the editor needs that a finger cannot type, and puts a real text field over the editor's text
// entries (the file dialog's Name field, the position box, the lettering), so that a tap there
// brings up the device's keyboard. What is typed into the field reaches the editor as keys.
"use strict";

const typing = document.getElementById("typing");
const keyBar = document.getElementById("keys");

// A key press (down and up) as the browser would send it to the screen.
function sendKey(code, key, ctrlKey = false) {
  for (const type of ["keydown", "keyup"]) {
    canvas.dispatchEvent(new KeyboardEvent(type, { code, key, ctrlKey, bubbles: true,
      cancelable: true }));
  }
}

// A typed character: the editor takes it by the character.
function sendCharacter(character) {
  sendKey(character === " " ? "Space" : "", character);
}

const barKeys = [
  ["Esc", "Escape", "Escape"],
  ["Enter", "Enter", "Enter"],
  ["←", "ArrowLeft", "ArrowLeft"],
  ["↑", "ArrowUp", "ArrowUp"],
  ["↓", "ArrowDown", "ArrowDown"],
  ["→", "ArrowRight", "ArrowRight"],
  ["Space", "Space", " "],
  ["S", "KeyS", "s"],
  ["R", "KeyR", "r"],
  ["U", "KeyU", "u"],
  ["Undo", "KeyZ", "z", true],
  ["Redo", "KeyY", "y", true],
  ["File", "F3", "F3"],
  ["Edit", "F4", "F4"],
  ["Options", "F5", "F5"],
  ["Text", "F6", "F6"],
  ["Help", "F1", "F1"],
];

function addBarButton(label, title, action) {
  const button = document.createElement("button");
  button.type = "button";
  button.textContent = label;
  button.title = title;
  button.tabIndex = -1;
  // The focus stays where it is (the screen, or the text field with its keyboard up).
  button.addEventListener("pointerdown", event => event.preventDefault());
  button.addEventListener("click", action);
  keyBar.appendChild(button);
}

for (const [label, code, key, ctrl] of barKeys) {
  addBarButton(label, ctrl ? "Ctrl-" + key.toUpperCase() : label, () => sendKey(code, key, ctrl));
}
// Any other key (a colour's digit, Q, a letter of a command) from the device's keyboard.
addBarButton("⌨", "Type keys", () => showTyping(null));

// --- The text field ------------------------------------------------------------------------
// Where the editor's text entry lies on its 640 x 350 screen, or null while there is none.
let entryArea = null;
// Something stays in the field, so that Backspace always has something to delete (soft
// keyboards send no key for Backspace in an empty field).
const kept = "  ";

whenLaidOut.push(() => placeTypingField());

function placeTypingField() {
  const area = entryArea || { x1: 0, y1: 0, x2: 639, y2: 20 };
  const box = canvas.getBoundingClientRect();
  const inside = screenBox.getBoundingClientRect();
  const scaleX = box.width / 640;
  const scaleY = box.height / 350;
  typing.style.left = box.left - inside.left + area.x1 * scaleX + "px";
  typing.style.top = box.top - inside.top + area.y1 * scaleY + "px";
  typing.style.width = Math.max(24, (area.x2 - area.x1 + 1) * scaleX) + "px";
  typing.style.height = Math.max(24, (area.y2 - area.y1 + 1) * scaleY) + "px";
}

function showTyping(area) {
  entryArea = area;
  typing.hidden = false;
  typing.value = kept;
  placeTypingField();
  typing.focus({ preventScroll: true });
}

function hideTyping() {
  entryArea = null;
  const hadFocus = document.activeElement === typing;
  typing.hidden = true;
  if (hadFocus) canvas.focus({ preventScroll: true });
}

Module.kivrelTextEntry = (x1, y1, x2, y2) => {
  if (!touchDevice) return;
  if (x2 < x1) {
    hideTyping();
  } else {
    showTyping({ x1, y1, x2, y2 });
  }
};

typing.addEventListener("input", event => {
  if (event.isComposing) return;
  const value = typing.value;
  if (value.length < kept.length) {
    sendKey("Backspace", "Backspace");
  } else {
    for (const character of value.slice(kept.length)) sendCharacter(character);
  }
  typing.value = kept;
});
typing.addEventListener("compositionend", () => typing.dispatchEvent(new Event("input")));
// Named keys of a keyboard (a tablet's, or a soft keyboard's Enter) go to the editor as they
// are; characters come through the field.
typing.addEventListener("keydown", event => {
  const named = event.key.length > 1 && event.key !== "Unidentified" && event.key !== "Process";
  if (!named && !event.ctrlKey && !event.altKey) return;
  event.preventDefault();
  sendKey(event.code, event.key, event.ctrlKey);
});
typing.addEventListener("blur", () => {
  if (!entryArea) typing.hidden = true;
});

if (touchDevice) keyBar.hidden = false;
