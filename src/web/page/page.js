// The page around the player (vorn.js): the show's title, the canvas, the
// start overlay (browsers play sound only after a gesture), fullscreen, and
// the player's diagnostics, shown as text. The player calls Module.page.
(function () {
  'use strict';
  const body = document.body;
  const stage = document.getElementById('stage');
  const title = document.getElementById('title');
  const start = document.getElementById('start');
  const status = document.getElementById('status');
  const diagnostics = document.getElementById('diagnostics');

  const startTexts = { ready: 'Click to start', ended: 'Play again' };
  const statusTexts = { loading: 'Loading…', failed: 'The show cannot start.' };

  const page = {
    fullscreenOnStart: false,
    showTitle(text) {
      if (!text) return;
      title.textContent = text;
      document.title = text;
    },
    showDiagnostic(text) {
      diagnostics.hidden = false;
      diagnostics.append(text);
    },
    // loading, ready, playing, ended, still (one frame at ?time=) or failed.
    setState(state) {
      body.dataset.state = state;
      start.textContent = startTexts[state] || '';
      status.textContent = statusTexts[state] || '';
    },
  };

  function enterFullscreen() {
    if (!document.fullscreenElement && stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  start.addEventListener('click', () => {
    if (page.fullscreenOnStart) enterFullscreen();
    Module._vornStart();
  });
  document.getElementById('fullscreen').addEventListener('click', () => {
    if (document.fullscreenElement) document.exitFullscreen();
    else enterFullscreen();
  });
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && document.fullscreenElement) document.exitFullscreen();
  });

  // ?time=MS draws the show as it is at that time, once, and plays nothing.
  const stillTime = new URLSearchParams(location.search).get('time');

  window.Module = {
    canvas: document.getElementById('canvas'),
    page,
    arguments: stillTime === null ? [] : [stillTime],
    // Keys belong to the page (Escape leaves fullscreen); the show takes none.
    doNotCaptureKeyboard: true,
    // Music plays through an audio element, which can start at the show's start offset.
    SDL_canPlayWithWebAudio: () => false,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    setStatus: (text) => {
      if (body.dataset.state === 'loading') status.textContent = text || statusTexts.loading;
    },
    onAbort: (what) => {
      page.showDiagnostic(String(what) + '\n');
      page.setState('failed');
    },
  };
})();
