// The page around the game: the canvas letterboxed in the window, pointer events, WebAudio, the
// tick loop and, with ?test in the address, the hook through which a test drives the game.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const testPage = params.has('test');
  // the test page, and a player's page asked with ?inspect, load the bundle that carries the hook
  // through which the state and the back buffer are read
  const withHook = testPage || params.has('inspect');
  const seed = testPage ? Number.parseInt(params.get('seed') || '1', 10) || 0 : 0;

  const canvas = document.getElementById('game');
  const context = canvas.getContext('2d', { alpha: false });
  const hint = document.getElementById('hint');
  const message = document.getElementById('message');
  let image = null;
  let started = false;

  // ---------------------------------------------------------------------------------------------
  // THE PICTURE
  // The game's area is the window above the hint line; the canvas fills as much of it as it can
  // with its shape kept, on black bars, sharp when every game pixel is a whole number of device
  // pixels.

  // milliseconds since the page began to load
  const timings = { firstFrame: null, firstPicture: null, frames: 0 };
  const sound = { plays: 0 };  // waves started on the speakers, for the test

  function area() {
    return { width: window.innerWidth, height: Math.max(0, window.innerHeight - hint.offsetHeight) };
  }

  function layout() {
    if (!started) return;
    const { width, height } = area();
    const at = Module._web_layout(width, height) >> 2;
    const [left, top, boxWidth, boxHeight] = Module.HEAP32.subarray(at, at + 4);
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = boxWidth + 'px';
    canvas.style.height = boxHeight + 'px';
    const devicePixels = boxWidth * window.devicePixelRatio;
    canvas.classList.toggle('sharp', Number.isInteger(devicePixels / canvas.width));
  }

  function showFrame(rgba, width, height) {
    if (image === null) image = context.createImageData(width, height);
    image.data.set(rgba);
    context.putImageData(image, 0, 0);
    // the first ten frames are black; the eleventh is the first picture of the game
    timings.frames += 1;
    if (timings.firstFrame === null) timings.firstFrame = performance.now();
    if (timings.frames === 11) timings.firstPicture = performance.now();
  }

  function say(text) {
    message.textContent = text;
    message.hidden = false;
  }

  // ---------------------------------------------------------------------------------------------
  // SOUND
  // Browsers let a page play only after the player's first gesture; until then a play is silent.
  // Every wave becomes one audio buffer the first time it is played.

  let audio = null;
  const waves = [];

  function unlockAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return;
    try {
      if (audio === null) audio = new AudioContextClass();
      if (audio.state === 'suspended') audio.resume().catch(() => {});
    } catch (e) {
      audio = null;
    }
  }

  function addWave(sampleRate, samples) {
    const floats = new Float32Array(samples.length);
    for (let i = 0; i < samples.length; i += 1) floats[i] = samples[i] / 32768;
    waves.push({ sampleRate, floats, buffer: null });
    return waves.length - 1;
  }

  function playWave(handle, left, right) {
    if (audio === null || audio.state !== 'running') return;
    const wave = waves[handle];
    if (wave === undefined) return;
    if (wave.buffer === null) {
      wave.buffer = audio.createBuffer(1, wave.floats.length, wave.sampleRate);
      wave.buffer.copyToChannel(wave.floats, 0);
    }
    const source = audio.createBufferSource();
    source.buffer = wave.buffer;
    const merger = audio.createChannelMerger(2);
    [left, right].forEach((level, side) => {
      const gain = audio.createGain();
      gain.gain.value = level;
      source.connect(gain);
      gain.connect(merger, 0, side);
    });
    merger.connect(audio.destination);
    source.start();
    sound.plays += 1;
  }

  // ---------------------------------------------------------------------------------------------
  // TICKS
  // The game says when its next tick is due; the page waits that long, or for the next event when
  // no tick is coming (the page hidden, the window without focus, the timer off).

  let tickTimer = null;

  function active() {
    return document.visibilityState === 'visible' && document.hasFocus();
  }

  function runTicks() {
    if (!started || testPage) return;
    if (tickTimer !== null) clearTimeout(tickTimer);
    tickTimer = null;
    const wait = Module._web_run(performance.now(), active() ? 1 : 0);
    if (wait >= 0) tickTimer = setTimeout(runTicks, wait);
  }

  // ---------------------------------------------------------------------------------------------
  // POINTER
  // Mouse, pen and touch alike, anywhere in the window; positions on the bars lie outside the
  // picture, as on the desktop.

  const PointerMove = 0;
  const PointerPress = 1;
  const PointerRelease = 2;

  function deliver(kind, event) {
    // one pointer plays: a second finger on a touch screen is not a second mouse
    if (!started || event.isPrimary === false) return;
    const { width, height } = area();
    Module._web_pointer(kind, Math.floor(event.clientX), Math.floor(event.clientY), event.button,
      event.ctrlKey ? 1 : 0, width, height);
  }

  // The bit of a DOM button number in the event's `buttons` mask.
  const ButtonBits = [1, 4, 2];

  window.addEventListener('pointermove', (event) => {
    deliver(PointerMove, event);
    // a second button pressed or released while another is held comes as a move that names it
    if (event.button >= 0 && event.button < ButtonBits.length) {
      deliver((event.buttons & ButtonBits[event.button]) !== 0 ? PointerPress : PointerRelease, event);
      runTicks();
    }
  });
  window.addEventListener('pointerdown', (event) => {
    unlockAudio();
    event.preventDefault();
    // a touch has no move before it: the game first learns where the finger is
    if (event.pointerType !== 'mouse') deliver(PointerMove, event);
    deliver(PointerPress, event);
    runTicks();
  });
  window.addEventListener('pointerup', (event) => {
    deliver(PointerRelease, event);
    runTicks();
  });
  window.addEventListener('pointercancel', (event) => {
    // a touch taken over by the browser ends as a lifted finger
    deliver(PointerRelease, { clientX: event.clientX, clientY: event.clientY, button: 0,
      ctrlKey: false, isPrimary: event.isPrimary });
  });
  window.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('keydown', unlockAudio);
  window.addEventListener('resize', layout);
  window.addEventListener('focus', runTicks);
  window.addEventListener('blur', runTicks);
  document.addEventListener('visibilitychange', runTicks);

  // ---------------------------------------------------------------------------------------------
  // OTHER TABS
  // A tab of the same page that stores its winners tells this one, which reads them again.

  window.addEventListener('storage', (event) => {
    if (!started || event.storageArea !== localStorage || event.key === null) return;
    Module.ccall('web_storage_changed', null, ['string'], [event.key]);
  });

  // ---------------------------------------------------------------------------------------------
  // THE TEST HOOK
  // ?test&seed=N: the load tick seeds Random with N, no tick runs by itself, and the test drives
  // ticks and the mouse (in game pixels) one by one, as the headless runner's script does.

  const Buttons = { left: 0, middle: 1, right: 2 };
  let markReady = null;
  const ready = new Promise((resolve) => { markReady = resolve; });

  function bytesToBase64(bytes) {
    let text = '';
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    }
    return btoa(text);
  }

  // ticks and mouse events come from the test alone, never beside the page's own
  function testOnly(action) {
    return (...args) => {
      if (!testPage) throw new Error('tarvolin: only the test page (?test) is driven from outside');
      return action(...args);
    };
  }

  // Reading needs the bundle with the hook (?test, ?inspect); driving only the test page.
  window.tarvolin = {
    ready,
    testPage,
    timings,
    sound,
    tick: testOnly((count = 1) => Module._web_test_tick(count)),
    move: testOnly((x, y) => Module._web_test_move(x, y)),
    press: testOnly((button, ctrl = false) => Module._web_test_press(Buttons[button], ctrl ? 1 : 0)),
    release: testOnly((button) => Module._web_test_release(Buttons[button])),
    state() { return JSON.parse(Module.UTF8ToString(Module._web_test_state())); },
    // the back buffer as last flipped, 800 x 600 RGBA, in base64
    frame() {
      const at = Module._web_test_frame();
      return bytesToBase64(Module.HEAPU8.subarray(at, at + canvas.width * canvas.height * 4));
    },
    // what the canvas shows, 800 x 600 RGBA, in base64
    canvasPixels() {
      return bytesToBase64(context.getImageData(0, 0, canvas.width, canvas.height).data);
    },
  };

  // ---------------------------------------------------------------------------------------------
  // START

  window.Module = {
    canvas,
    tarvolinPage: {
      showFrame,
      addWave,
      playWave,
      gameLeft() {
        say('The game was left. Reload the page to play again.');
      },
      reportFailure(text) {
        console.error('tarvolin: ' + text);
        say('TARVOLIN cannot start: ' + text);
      },
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      // the texts in ?lang= or the browser's languages; the test page only ever in ?lang=
      const asked = params.get('lang') || '';
      const preferred = testPage ? '' : (navigator.languages || [navigator.language || '']).join(',');
      if (!testPage || asked) {
        Module.ccall('web_choose_language', null, ['string', 'string'], [asked, preferred]);
      }
      Module._web_start(testPage ? 1 : 0, seed);
      started = true;
      layout();
      markReady();
      runTicks();
    },
  };

  const bundle = document.createElement('script');
  bundle.src = withHook ? 'tarvolin-test.js' : 'tarvolin.js';
  document.body.appendChild(bundle);
})();
