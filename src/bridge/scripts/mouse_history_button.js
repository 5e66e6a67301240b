// One press or release of the mouse's back (3) or forward (4) button, which
// the shell keeps from the engine. The page receives it as a synthetic mouse
// event on the element under the pointer; a release that no handler cancelled
// moves through the page's history.
(function () {
  const type = __TEMPLATE_type__;
  const button = __TEMPLATE_button__;
  const x = __TEMPLATE_x__;
  const y = __TEMPLATE_y__;
  const modifiers = __TEMPLATE_modifiers__;
  const target = document.elementFromPoint(x, y) || document;
  const event = new MouseEvent(type, {
    view: window,
    button: button,
    buttons: __TEMPLATE_buttons__,
    detail: __TEMPLATE_detail__,
    bubbles: true,
    cancelable: true,
    composed: true,
    clientX: x,
    clientY: y,
    screenX: window.screenX + x,
    screenY: window.screenY + y,
    ctrlKey: modifiers.ctrlKey,
    metaKey: modifiers.metaKey,
    shiftKey: modifiers.shiftKey,
    altKey: modifiers.altKey,
  });
  // The engine would derive these from scrolling and layers; this event
  // reports the pointer's place in the view for every one of them.
  const position = { x: x, y: y, layerX: x, layerY: y, pageX: x, pageY: y };
  for (const name of Object.keys(position)) {
    Object.defineProperty(event, name, { value: position[name] });
  }
  target.dispatchEvent(event);
  if (type === 'mouseup' && !event.defaultPrevented) {
    if (button === 3) {
      window.history.back();
    } else if (button === 4) {
      window.history.forward();
    }
  }
})();
