// Page script of the "webview" command family: printing is the shell's job.
window.print = function print() {
  return window.__VARLO_INTERNALS__.invoke('plugin:webview|print');
};
