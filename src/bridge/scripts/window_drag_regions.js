// Page script of the "window" command family: elements marked with
// data-varlo-drag-region move the window when pressed, and maximize it on a
// double click released where it went down.
const dragAttribute = 'data-varlo-drag-region';
const clickableTags = new Set(['A', 'BUTTON', 'INPUT', 'SELECT', 'TEXTAREA', 'LABEL', 'SUMMARY']);
const clickableRoles = new Set(['button', 'link', 'menuitem', 'tab', 'checkbox', 'radio', 'switch', 'option']);

function isClickable(element) {
  if (clickableTags.has(element.tagName)) {
    return true;
  }
  const editable = element.getAttribute('contenteditable');
  if (editable !== null && editable !== 'false') {
    return true;
  }
  const tabIndex = element.getAttribute('tabindex');
  if (tabIndex !== null && tabIndex !== '-1') {
    return true;
  }
  return clickableRoles.has(element.getAttribute('role'));
}

// Walks from the target outwards: the nearest element that decides, decides.
function isInDragRegion(event) {
  for (const node of event.composedPath()) {
    if (!(node instanceof HTMLElement)) {
      continue;
    }
    const value = node.getAttribute(dragAttribute);
    if (value === null) {
      if (isClickable(node)) {
        return false;
      }
      continue;
    }
    switch (value) {
      case 'false':
        return false;
      case 'deep':
        return true;
      case '':
      case 'true':
        return node === event.target;
      default:
        continue;
    }
  }
  return false;
}

const leftButton = 0;
let doubleClickAt = null;

document.addEventListener('mousedown', (event) => {
  if (event.button !== leftButton || (event.detail !== 1 && event.detail !== 2) || !isInDragRegion(event)) {
    return;
  }
  if (event.detail === 2) {
    // The maximize waits for the release: moving away in between cancels it.
    doubleClickAt = { x: event.clientX, y: event.clientY };
    return;
  }
  event.preventDefault();
  event.stopImmediatePropagation();
  window.__VARLO_INTERNALS__.invoke('plugin:window|start_dragging');
});

document.addEventListener('mouseup', (event) => {
  if (event.button !== leftButton || event.detail !== 2) {
    return;
  }
  const pressedAt = doubleClickAt;
  doubleClickAt = null;
  if (
    pressedAt !== null &&
    event.clientX === pressedAt.x &&
    event.clientY === pressedAt.y &&
    isInDragRegion(event)
  ) {
    window.__VARLO_INTERNALS__.invoke('plugin:window|internal_toggle_maximize');
  }
});
