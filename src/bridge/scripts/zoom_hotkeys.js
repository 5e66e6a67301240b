// Page zoom from the keyboard (primary modifier with "-", "=" or "+", "0") and
// from the wheel with Control held. The level starts at 1 in every document.
(function () {
  const osName = __TEMPLATE_os_name__;
  // The key that zoom shortcuts are held with: Command on macOS, Control elsewhere.
  const modifier = osName === 'macos' ? 'metaKey' : 'ctrlKey';
  const step = 0.2;
  const minimum = 0.2;
  const maximum = 10;
  let level = 1;

  function setLevel(next) {
    level = Math.min(Math.max(next, minimum), maximum);
    window.__VARLO_INTERNALS__.invoke('plugin:webview|set_webview_zoom', { value: level });
  }

  window.addEventListener('keydown', (event) => {
    if (!event[modifier]) {
      return;
    }
    switch (event.key) {
      case '-':
        setLevel(level - step);
        break;
      case '=':
      case '+':
        setLevel(level + step);
        break;
      case '0':
        setLevel(1);
        break;
      default:
        break;
    }
  });

  // Not passive: the page's own wheel zoom must not happen as well.
  window.addEventListener(
    'mousewheel',
    (event) => {
      if (!event.ctrlKey) {
        return;
      }
      event.preventDefault();
      setLevel(event.deltaY < 0 ? level + step : level - step);
    },
    { passive: false },
  );
})();
