// The page around the player (vorn.js): the show's title, the canvas, the
// start overlay (browsers play sound only after a gesture), the controls and
// keys of a video player, links to a moment, fullscreen, and what stops the
// show, in the player's words, shown as text (the author's warnings go to
// the browser's console). The player calls Module.page; the page calls
// the player's _vorn functions (times in timeline milliseconds).
(function () {
  'use strict';
  const body = document.body;
  const stage = document.getElementById('stage');
  const title = document.getElementById('title');
  const start = document.getElementById('start');
  const status = document.getElementById('status');
  const diagnostics = document.getElementById('diagnostics');
  const controls = document.getElementById('controls');
  const seek = document.getElementById('seek');
  const seekFill = document.getElementById('seek-fill');
  const seekThumb = document.getElementById('seek-thumb');
  const seekHint = document.getElementById('seek-hint');
  const play = document.getElementById('play');
  const timeText = document.getElementById('time');
  const lengthText = document.getElementById('length');
  const linkNote = document.getElementById('link-note');

  const startTexts = { ready: 'Click to start', ended: 'Play again' };
  const statusTexts = { loading: 'Loading…', failed: 'The show cannot start.' };
  // How long the controls stay after the mouse last moved over a playing show.
  const controlsLinger = 2500;

  // The show's span and the time on the canvas, as the player tells them.
  const show = { start: 0, end: 0, time: 0, started: false };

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
    // Lines for the show's author, one console message for each diagnostic.
    log(text, warning) {
      const lines = text.replace(/\n$/, '');
      if (warning) console.warn(lines);
      else console.info(lines);
    },
    // loading, ready, playing, paused, ended, still (one frame at ?time=) or failed.
    setState(state) {
      body.dataset.state = state;
      start.textContent = startTexts[state] || '';
      status.textContent = statusTexts[state] || '';
      play.textContent = state === 'playing' ? 'Pause' : 'Play';
      play.title = (state === 'playing' ? 'Pause' : 'Play') + ' (Space or K)';
      if (state === 'playing') showControlsForAWhile();
    },
    // end 0: the show does not end by itself, and has no seek bar.
    describeShow(startMs, endMs) {
      show.start = startMs;
      show.end = endMs;
      show.time = startMs;
      body.classList.toggle('no-end', endMs === 0);
      seek.setAttribute('aria-valuemin', String(startMs));
      seek.setAttribute('aria-valuemax', String(endMs));
      lengthText.textContent = endMs === 0 ? '' : '/ ' + clockText(endMs);
      page.showTime(startMs);
    },
    showTime(ms) {
      show.time = ms;
      const text = beatText(ms) + ' ' + clockText(ms);
      timeText.textContent = text;
      seek.setAttribute('aria-valuenow', String(ms));
      seek.setAttribute('aria-valuetext', text);
      const share = fractionOf(ms) * 100 + '%';
      seekFill.style.width = share;
      seekThumb.style.left = share;
    },
  };

  // m:ss, whole seconds cut off as a clock shows them.
  function clockText(ms) {
    const seconds = Math.floor(ms / 1000);
    return Math.floor(seconds / 60) + ':' + String(seconds % 60).padStart(2, '0');
  }

  function beatText(ms) {
    return Module.UTF8ToString(Module._vornBeatPosition(ms));
  }

  function fractionOf(ms) {
    if (show.end <= show.start) return 0;
    return Math.min(1, Math.max(0, (ms - show.start) / (show.end - show.start)));
  }

  // The timeline time under the pointer's x on the seek bar, in whole ms.
  function timeAtPointer(event) {
    const box = seek.getBoundingClientRect();
    const share = Math.min(1, Math.max(0, (event.clientX - box.left) / box.width));
    return Math.round(show.start + share * (show.end - show.start));
  }

  const playingState = () => body.dataset.state === 'playing';
  const movable = () => ['playing', 'paused', 'ended'].includes(body.dataset.state);

  // A time is a few characters ("31", "#12.0", "@31.25"): a link's longer
  // text never reaches the player, and what does goes with its length.
  const longestTime = 32;

  // ms from a link's t= value, seconds or a time as the script writes it;
  // null for anything else.
  function readLinkTime(value) {
    // Bounded before decoding: a time's character takes at most 3 of the
    // link's ("%23").
    if (value.length > 3 * longestTime) return null;
    let text;
    try {
      text = decodeURIComponent(value);
    } catch {
      return null;
    }
    if (/^\d+(\.\d+)?$/.test(text)) text = '@' + text;
    if (text.length > longestTime || !/^[#@][-.0-9]+$/.test(text)) return null;
    const bytes = new TextEncoder().encode(text);
    const ms = Module.ccall('vornReadTime', 'number', ['array', 'number'], [bytes, bytes.length]);
    return ms < 0 ? null : ms;
  }

  // The time the page's link points at, or null; a t= value that is no
  // time is named on the console, with what the page does instead.
  function linkTime(instead) {
    if (!location.hash.startsWith('#t=')) return null;
    const value = location.hash.slice(3);
    const ms = readLinkTime(value);
    if (ms === null) {
      const shown = value.length > 24 ? value.slice(0, 24) + '…' : value;
      console.warn(`The link's t=${shown} is not a time (seconds, #bar.beat or @seconds): ${instead}.`);
    }
    return ms;
  }

  function startShow() {
    if (page.fullscreenOnStart) enterFullscreen();
    const ms = show.started ? null : linkTime('the show starts at its beginning');
    Module._vornStart(ms === null ? -1 : ms);
    show.started = true;
  }

  function togglePlay() {
    const state = body.dataset.state;
    if (state === 'playing') Module._vornPause();
    else if (state === 'paused') Module._vornResume();
    else if (state === 'ready' || state === 'ended') startShow();
  }

  // Seeks follow the pointer at most once a frame: each draws a whole frame.
  let pendingSeek = null;
  function seekTo(ms) {
    if (!movable()) return;
    if (pendingSeek === null) {
      requestAnimationFrame(() => {
        const target = pendingSeek;
        pendingSeek = null;
        Module._vornSeek(target);
      });
    }
    pendingSeek = ms;
    page.showTime(ms);
  }

  function enterFullscreen() {
    if (!document.fullscreenElement && stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else enterFullscreen();
  }

  // Shown while the mouse moves, then hidden again while the show plays.
  let hideTimer = 0;
  let dragging = false;
  function showControlsForAWhile() {
    body.classList.remove('idle');
    clearTimeout(hideTimer);
    hideTimer = setTimeout(() => {
      if (!dragging) body.classList.add('idle');
    }, controlsLinger);
  }

  async function copyLink() {
    const seconds = (show.time / 1000).toFixed(3).replace(/\.?0+$/, '');
    const address = new URL(location.href);
    address.hash = 't=' + seconds;
    history.replaceState(null, '', address.href);
    try {
      await navigator.clipboard.writeText(address.href);
      linkNote.textContent = 'Link copied: ' + address.href;
    } catch {
      linkNote.textContent = address.href;
    }
  }

  start.addEventListener('click', startShow);
  play.addEventListener('click', togglePlay);
  document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
  document.getElementById('copy-link').addEventListener('click', copyLink);
  // The controls' buttons take no focus, so that Space never presses them.
  controls.addEventListener('mousedown', (event) => event.preventDefault());

  seek.addEventListener('pointerdown', (event) => {
    if (!movable() || event.button !== 0) return;
    dragging = true;
    seek.setPointerCapture(event.pointerId);
    seekTo(timeAtPointer(event));
  });
  seek.addEventListener('pointermove', (event) => {
    const ms = timeAtPointer(event);
    seekHint.hidden = false;
    seekHint.textContent = beatText(ms) + ' ' + clockText(ms);
    seekHint.style.left = fractionOf(ms) * 100 + '%';
    if (dragging) seekTo(ms);
  });
  const endDrag = () => {
    dragging = false;
    showControlsForAWhile();
  };
  seek.addEventListener('pointerup', endDrag);
  seek.addEventListener('pointercancel', endDrag);
  seek.addEventListener('pointerleave', () => {
    if (!dragging) seekHint.hidden = true;
  });
  // Chromium also sends moves of a resting pointer when the page under it
  // changes: only a pointer that moved shows the controls.
  let lastPointer = '';
  document.addEventListener('pointermove', (event) => {
    const where = `${event.screenX},${event.screenY}`;
    if (where === lastPointer) return;
    lastPointer = where;
    showControlsForAWhile();
  });

  // The keys of a video player; the ones used never scroll the page.
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.metaKey || event.altKey) return;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    const stepUnit = event.shiftKey ? 1 : 0;
    let handled = true;
    if (key === ' ' || key === 'k') togglePlay();
    else if (key === 'ArrowRight' && movable()) Module._vornStep(1, stepUnit);
    else if (key === 'ArrowLeft' && movable()) Module._vornStep(-1, stepUnit);
    else if (key === 'Home' && movable()) Module._vornSeek(show.start);
    else if (key === 'f') toggleFullscreen();
    else if (key === 'Escape' && document.fullscreenElement) document.exitFullscreen();
    else handled = ['ArrowRight', 'ArrowLeft', 'ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'].includes(key);
    if (!handled) return;
    event.preventDefault();
    if (playingState()) showControlsForAWhile();
  });

  // A link to another moment, typed into the address of a started show.
  window.addEventListener('hashchange', () => {
    if (!movable()) return;
    const ms = linkTime('the show stays where it is');
    if (ms !== null) Module._vornSeek(ms);
  });

  // ?time=MS draws the show as it is at that time, once, and plays nothing.
  // The player reads it as its argument, which the runtime copies whole:
  // longer text is cut, and refused by the player in its own words.
  const timeParameter = new URLSearchParams(location.search).get('time');
  const stillTime = timeParameter?.length > longestTime ? timeParameter.slice(0, longestTime) + '…' : timeParameter;

  window.Module = {
    canvas: document.getElementById('canvas'),
    page,
    arguments: stillTime === null ? [] : [stillTime],
    // Keys belong to the page; the show takes none.
    doNotCaptureKeyboard: true,
    // Music plays through an audio element, which can start anywhere in it.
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
