// The page around the game: the page's own texts in the player's language, the canvas
// letterboxed in the window, pointer events, WebAudio, the tick loop, the installable app and,
// with ?test in the address, the hook through which a test drives the game.
'use strict';

(function () {
  const params = new URLSearchParams(location.search);
  const testPage = params.has('test');
  // the test page, and a player's page asked with ?inspect, load the bundle that carries the hook
  // through which the state and the back buffer are read
  const withHook = testPage || params.has('inspect');
  const seed = testPage ? Number.parseInt(params.get('seed') || '1', 10) || 0 : 0;
  // in a frame of another page: ticks wait for the player's first press inside, and the host
  // page keeps its focus until then
  const embedded = window.top !== window;

  // ---------------------------------------------------------------------------------------------
  // LANGUAGE
  // The page's own few texts; the game draws its own. The language is the one the address asks
  // for with ?lang=, else the first of the browser's languages the page has, else English.

  const PageTexts = {
    en: {
      hintMouse: 'mouse only: drag a full store row onto a bright drop field',
      hintTouch: 'tap a full store row, then tap a bright drop field',
      turn: 'Turn your device sideways for a bigger picture.',
      noStorage: 'This browser keeps nothing for this page: the winners will not be kept.',
      fullScreen: 'Full screen',
      gameLeft: 'The game was left. Reload the page to play again.',
      cannotStart: 'TARVOLIN cannot start: ',
      lastGame: 'Last game',
      watch: 'Watch',
      open: 'Open…',
      replay: 'Replay',
      paused: 'paused',
      watchKeys: 'Space pauses, → steps, + − speed, Home restarts, Esc leaves',
      badRecord: 'This is not a TARVOLIN record: ',
      replaysTitle: 'Replays: download the last game, watch it, or open a .tvr file (or drop one onto the page)',
    },
    de: {
      hintMouse: 'nur mit der Maus: eine volle Lagerreihe auf ein helles Ablagefeld ziehen',
      hintTouch: 'eine volle Lagerreihe antippen, dann ein helles Ablagefeld',
      turn: 'Drehe das Gerät quer für ein größeres Bild.',
      noStorage: 'Dieser Browser behält nichts für diese Seite: die Bestenliste wird nicht gespeichert.',
      fullScreen: 'Vollbild',
      gameLeft: 'Das Spiel wurde verlassen. Lade die Seite neu, um wieder zu spielen.',
      cannotStart: 'TARVOLIN kann nicht starten: ',
      lastGame: 'Letztes Spiel',
      watch: 'Ansehen',
      open: 'Öffnen…',
      replay: 'Wiederholung',
      paused: 'angehalten',
      watchKeys: 'Leertaste hält an, → ein Schritt, + − Tempo, Pos1 von vorn, Esc verlässt',
      badRecord: 'Das ist keine TARVOLIN-Aufzeichnung: ',
      replaysTitle: 'Aufzeichnungen: das letzte Spiel herunterladen, ansehen oder eine .tvr-Datei öffnen (oder auf die Seite ziehen)',
    },
    fr: {
      hintMouse: 'souris seulement : glissez une rangée pleine de la réserve sur une case claire',
      hintTouch: 'touchez une rangée pleine de la réserve, puis une case claire',
      turn: 'Tournez l\u2019appareil en paysage pour une image plus grande.',
      noStorage: 'Ce navigateur ne garde rien pour cette page : les gagnants ne seront pas conservés.',
      fullScreen: 'Plein écran',
      gameLeft: 'Vous avez quitté le jeu. Rechargez la page pour rejouer.',
      cannotStart: 'TARVOLIN ne peut pas démarrer : ',
      lastGame: 'Dernière partie',
      watch: 'Revoir',
      open: 'Ouvrir…',
      replay: 'Rediffusion',
      paused: 'en pause',
      watchKeys: 'Espace : pause, → : un pas, + − : vitesse, Début : recommencer, Échap : quitter',
      badRecord: 'Ce n\u2019est pas un enregistrement TARVOLIN : ',
      replaysTitle: 'Enregistrements : télécharger la dernière partie, la revoir ou ouvrir un fichier .tvr (ou le déposer sur la page)',
    },
    es: {
      hintMouse: 'solo ratón: arrastra una fila llena del almacén a una casilla clara',
      hintTouch: 'toca una fila llena del almacén y luego una casilla clara',
      turn: 'Gira el dispositivo en horizontal para ver la imagen más grande.',
      noStorage: 'Este navegador no guarda nada de esta página: los ganadores no se conservarán.',
      fullScreen: 'Pantalla completa',
      gameLeft: 'Has salido del juego. Recarga la página para volver a jugar.',
      cannotStart: 'TARVOLIN no puede arrancar: ',
      lastGame: 'Última partida',
      watch: 'Ver',
      open: 'Abrir…',
      replay: 'Repetición',
      paused: 'en pausa',
      watchKeys: 'Espacio pausa, → un paso, + − velocidad, Inicio reinicia, Esc sale',
      badRecord: 'Esto no es una grabación de TARVOLIN: ',
      replaysTitle: 'Grabaciones: descarga la última partida, mírala o abre un archivo .tvr (o suéltalo en la página)',
    },
  };

  // The first of the asked languages (ll or ll-CC) that `known` holds; 'en' when none is.
  function chooseLanguage(known) {
    const asked = [params.get('lang') || '', ...(navigator.languages || [navigator.language || ''])];
    for (const tag of asked) {
      const language = String(tag).toLowerCase().split('-')[0];
      if (Object.prototype.hasOwnProperty.call(known, language)) return language;
    }
    return 'en';
  }

  const language = chooseLanguage(PageTexts);
  const texts = PageTexts[language];
  document.documentElement.lang = language;

  const canvas = document.getElementById('game');
  const context = canvas.getContext('2d', { alpha: false });
  const hint = document.getElementById('hint');
  const turn = document.getElementById('turn');
  const notice = document.getElementById('notice');
  const message = document.getElementById('message');
  const fullScreenButton = document.getElementById('fullscreen');
  const replaysBox = document.getElementById('replays');
  let image = null;
  let started = false;
  let watching = false;  // a replay plays instead of the live game

  // ---------------------------------------------------------------------------------------------
  // THE PICTURE
  // The canvas fills as much of the window as it can with its shape kept, on black bars. The
  // hint line goes under the picture, or beside it when the bar there is wide enough; on a small
  // screen, which the picture fills from top to bottom, it gives way to the picture. The picture
  // is sharp when every game pixel is a whole number of device pixels.

  const PictureWidth = 800;
  const PictureHeight = 600;
  const HintHeight = 24;      // the hint line under the picture: 16 px of text and its padding
  const SideHintWidth = 120;  // the narrowest bar beside the picture that holds the hint line
  const HintlessHeight = 480; // below this window height the picture gets the whole height
  const ButtonRoom = 56;      // the bar that holds the full-screen button
  const ReplaysRoom = 44;     // a bar above the picture that holds the replays box
  const ReplaysSideRoom = 132; // or a bar beside it; else it sits at the end of the hint line

  // milliseconds since the page began to load; the ticks and their time inside the game
  const timings = { firstFrame: null, firstPicture: null, frames: 0, ticks: 0, tickMs: 0 };
  const sound = { plays: 0 };  // waves started on the speakers, for the test
  // the window area the picture is letterboxed in, in CSS pixels, as the pointer mapping uses it
  let area = { width: 0, height: 0 };

  function fit(width, height) {
    const at = Module._web_layout(width, height) >> 2;
    return Array.from(Module.HEAP32.subarray(at, at + 4));
  }

  function layout() {
    if (!started) return;
    const width = window.innerWidth;
    const height = window.innerHeight;
    area = { width, height };
    let [left, top, boxWidth, boxHeight] = fit(width, height);
    hint.hidden = false;
    hint.classList.remove('beside');
    hint.style.width = '';
    if (height - top - boxHeight >= HintHeight) {
      // under the picture, on the bar
    } else if (left >= SideHintWidth) {
      hint.classList.add('beside');
      hint.style.width = left + 'px';
    } else if (height >= HintlessHeight) {
      area = { width, height: height - HintHeight };
      [left, top, boxWidth, boxHeight] = fit(area.width, area.height);
    } else {
      hint.hidden = true;
    }
    canvas.style.left = left + 'px';
    canvas.style.top = top + 'px';
    canvas.style.width = boxWidth + 'px';
    canvas.style.height = boxHeight + 'px';
    canvas.classList.toggle('sharp', Number.isInteger(boxWidth * window.devicePixelRatio / PictureWidth));
    // upright, the page asks for the device to be turned, on the bar above the picture
    turn.hidden = !(height > width && top >= HintHeight * 2);
    turn.style.maxHeight = top + 'px';
    const canFullScreen = document.fullscreenEnabled && document.fullscreenElement === null;
    fullScreenButton.hidden = !(canFullScreen && (left >= ButtonRoom || top >= ButtonRoom));
    placeReplaysBox(left, top);
  }

  // The replays box: at the end of the hint line under the picture, else on a bar above or
  // beside it; a small screen the picture fills has none.
  function placeReplaysBox(left, top) {
    const under = !hint.hidden && !hint.classList.contains('beside');
    replaysBox.hidden = !(under || left >= ReplaysSideRoom || top >= ReplaysRoom);
    replaysBox.classList.toggle('under', under);
    replaysBox.classList.toggle('beside', !under && top < ReplaysRoom);
    // the hint line's text stays clear of the box at its end
    hint.style.paddingRight = under ? replaysBox.offsetWidth + 12 + 'px' : '';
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

  // The hint line for the input at hand: the last pointer used, else what the device has.
  function showHint(touch) {
    if (watching) return;
    hint.textContent = touch ? texts.hintTouch : texts.hintMouse;
  }
  showHint(window.matchMedia !== undefined && window.matchMedia('(pointer: coarse)').matches);
  turn.textContent = texts.turn;
  fullScreenButton.title = texts.fullScreen;
  fullScreenButton.setAttribute('aria-label', texts.fullScreen);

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
  // The game says when its next tick is due and keeps the 33 ms beat; a timer wakes the page
  // then. Pointer events never run a tick nor move the timer, so a busy pointer cannot hold the
  // ticks up. When no tick is coming (the page hidden, the window without focus, the timer off)
  // the page waits for the next event. Embedded in another page, the game shows its opening
  // picture and then waits for the player's first press inside it; from then on the host page's
  // focus does not matter, only whether the page is shown.

  const FirstPictureFrame = 11;
  let tickTimer = null;
  let pressedInside = false;

  function active() {
    if (document.visibilityState !== 'visible') return false;
    if (embedded) return pressedInside || timings.frames < FirstPictureFrame;
    return document.hasFocus();
  }

  function step() {
    if (!started || testPage) return;
    if (tickTimer !== null) clearTimeout(tickTimer);
    tickTimer = null;
    const framesBefore = timings.frames;
    const startedAt = performance.now();
    const wait = Module._web_run(startedAt, active() ? 1 : 0);
    if (timings.frames !== framesBefore) {
      timings.ticks += 1;
      timings.tickMs += performance.now() - startedAt;
    }
    if (watching) showReplayLine();
    if (wait >= 0) tickTimer = setTimeout(step, wait);
  }

  // After an event: the ticks go on if they had stopped; a waiting timer is left as it is.
  function wake() {
    if (tickTimer === null) step();
  }

  // ---------------------------------------------------------------------------------------------
  // POINTER
  // Mouse, pen and touch alike, anywhere in the window; positions on the bars lie outside the
  // picture, as on the desktop. The game queues a press until a tick has seen it.

  const PointerMove = 0;
  const PointerPress = 1;
  const PointerRelease = 2;

  function deliver(kind, event) {
    // one pointer plays: a second finger on a touch screen is not a second mouse
    if (!started || event.isPrimary === false) return;
    Module._web_pointer(kind, Math.floor(event.clientX), Math.floor(event.clientY), event.button,
      event.ctrlKey ? 1 : 0, area.width, area.height, event.pointerType === 'touch' ? 1 : 0);
  }

  // The bit of a DOM button number in the event's `buttons` mask.
  const ButtonBits = [1, 4, 2];

  window.addEventListener('pointermove', (event) => {
    deliver(PointerMove, event);
    // a second button pressed or released while another is held comes as a move that names it
    if (event.button >= 0 && event.button < ButtonBits.length) {
      deliver((event.buttons & ButtonBits[event.button]) !== 0 ? PointerPress : PointerRelease, event);
    }
    wake();
  });
  window.addEventListener('pointerdown', (event) => {
    unlockAudio();
    event.preventDefault();
    pressedInside = true;
    notice.hidden = true;
    showHint(event.pointerType === 'touch');
    // a drag that leaves a frame this page is embedded in still ends here
    try { document.documentElement.setPointerCapture(event.pointerId); } catch (e) { /* gone */ }
    // a touch has no move before it: the game first learns where the finger is
    if (event.pointerType !== 'mouse') deliver(PointerMove, event);
    deliver(PointerPress, event);
    wake();
  });
  window.addEventListener('pointerup', (event) => {
    deliver(PointerRelease, event);
    wake();
  });
  window.addEventListener('pointercancel', (event) => {
    // a touch taken over by the browser ends as a lifted finger
    deliver(PointerRelease, { clientX: event.clientX, clientY: event.clientY, button: 0,
      ctrlKey: false, isPrimary: event.isPrimary, pointerType: event.pointerType });
    wake();
  });
  window.addEventListener('contextmenu', (event) => event.preventDefault());
  window.addEventListener('keydown', unlockAudio);
  window.addEventListener('resize', layout);
  // the clock sees every change of focus and visibility at once, so a pause is never a late tick
  window.addEventListener('focus', step);
  window.addEventListener('blur', step);
  document.addEventListener('visibilitychange', step);

  // ---------------------------------------------------------------------------------------------
  // FULL SCREEN
  // A button on a bar wide enough for it; the orientation is locked to landscape where the
  // browser allows it (phones, in full screen).

  for (const type of ['pointerdown', 'pointerup']) {
    fullScreenButton.addEventListener(type, (event) => event.stopPropagation());
  }
  fullScreenButton.addEventListener('click', () => {
    document.documentElement.requestFullscreen({ navigationUI: 'hide' }).then(() => {
      if (screen.orientation && screen.orientation.lock) {
        return screen.orientation.lock('landscape').catch(() => {});
      }
      return undefined;
    }).catch(() => {});
  });
  document.addEventListener('fullscreenchange', layout);

  // ---------------------------------------------------------------------------------------------
  // STORAGE
  // A browser that keeps nothing for the page (storage switched off, or full): the player is
  // told once, at the start, that the winners will not be kept. The game reports a save that
  // fails later itself.

  function storageWorks() {
    try {
      const key = 'tarvolin.probe';
      localStorage.setItem(key, '1');
      localStorage.removeItem(key);
      return true;
    } catch (e) {
      return false;
    }
  }

  if (!testPage && !storageWorks()) {
    notice.textContent = texts.noStorage;
    notice.hidden = false;
  }

  // ---------------------------------------------------------------------------------------------
  // OTHER TABS
  // A tab of the same page that stores its winners tells this one, which reads them again.

  window.addEventListener('storage', (event) => {
    if (!started || event.storageArea !== localStorage || event.key === null) return;
    Module.ccall('web_storage_changed', null, ['string'], [event.key]);
  });

  // ---------------------------------------------------------------------------------------------
  // OFFLINE
  // The players' page keeps its bundle in the browser (sw.js), so a second visit starts without
  // the network; pages with the test hook always load what the server has.

  if (!withHook && 'serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }

  // ---------------------------------------------------------------------------------------------
  // REPLAYS
  // Every game is recorded by the game, which hands each closed record over here (keepRecord)
  // with the bytes a .tvr file holds. The browser's IndexedDB keeps the latest RecordsKept; a
  // browser without it keeps the last one in memory (the storage notice has said enough). The
  // replays box downloads the last game or watches it, and watches a file chosen or dropped onto
  // the page. While a replay plays, no live input reaches the game and nothing is written to the
  // winners table; the page's keys pace it, and Esc leaves it by loading the live game again.

  const RecordsKept = 50;
  const RecordStore = 'records';
  const WatchKeys = { ' ': 0, ArrowRight: 1, '+': 2, '=': 2, '-': 3, Home: 4 };
  const records = { last: null, handed: 0, saving: Promise.resolve() };
  let recordBase = null;

  // The page's records in IndexedDB; null when the browser keeps none.
  function openRecords() {
    if (recordBase !== null) return recordBase;
    recordBase = new Promise((resolve) => {
      try {
        const request = indexedDB.open(testPage ? 'tarvolin-test' : 'tarvolin', 1);
        request.onupgradeneeded = () => request.result.createObjectStore(RecordStore, { autoIncrement: true });
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => resolve(null);
        request.onblocked = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    });
    return recordBase;
  }

  // Runs action on the record store; resolves with what action's request gave, null on failure.
  function withRecords(mode, action) {
    return openRecords().then((base) => new Promise((resolve) => {
      if (base === null) { resolve(null); return; }
      try {
        const transaction = base.transaction(RecordStore, mode);
        const request = action(transaction.objectStore(RecordStore));
        transaction.oncomplete = () => resolve(request ? request.result : true);
        transaction.onerror = () => resolve(null);
        transaction.onabort = () => resolve(null);
      } catch (e) {
        resolve(null);
      }
    }));
  }

  function keepRecord(bytes, board, score) {
    const record = { bytes, board, score, at: Date.now() };
    records.last = record;
    records.handed += 1;
    showReplaysBox();
    records.saving = withRecords('readwrite', (store) => {
      store.add(record);
      // the oldest beyond the latest RecordsKept go
      const keys = store.getAllKeys();
      keys.onsuccess = () => {
        for (const key of keys.result.slice(0, Math.max(0, keys.result.length - RecordsKept))) {
          store.delete(key);
        }
      };
      return null;
    });
  }

  // The latest record of an earlier visit, unless this visit has one already.
  function loadLastRecord() {
    return withRecords('readonly', (store) => store.openCursor(null, 'prev')).then((cursor) => {
      if (cursor && records.last === null) records.last = cursor.value;
      showReplaysBox();
    });
  }

  function recordName(record) {
    const when = new Date(record.at).toISOString().slice(0, 19).replace(/[-:]/g, '').replace('T', '-');
    return `tarvolin-${when}-board${record.board}-${record.score}.tvr`;
  }

  function download(record) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([record.bytes], { type: 'application/octet-stream' }));
    link.download = recordName(record);
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Plays the record's bytes in place of the live game. Returns '' when it plays, else what is
  // wrong with them (also said on the page).
  function watch(bytes) {
    if (!started) return 'the game has not started';
    const at = Module._web_record_buffer(bytes.length);
    Module.HEAPU8.set(bytes, at);
    const problem = Module.UTF8ToString(Module._web_watch());
    if (problem !== '') {
      notice.textContent = texts.badRecord + problem;
      notice.hidden = false;
      return problem;
    }
    notice.hidden = true;
    watching = true;
    showReplayLine();
    wake();
    return '';
  }

  function watchFile(file) {
    if (file) file.arrayBuffer().then((buffer) => watch(new Uint8Array(buffer)));
  }

  function showReplayLine() {
    const at = Module._web_watch_status() >> 2;
    const [, paused, quarters, played, total] = Module.HEAP32.subarray(at, at + 5);
    const speed = quarters >= 4 ? `${quarters / 4}×` : `1/${4 / quarters}×`;
    hint.textContent = `${texts.replay} ${speed}${paused ? ' ' + texts.paused : ''} · ${played}/${total} · ${texts.watchKeys}`;
  }

  function showReplaysBox() {
    const [downloadButton, watchButton] = replaysBox.querySelectorAll('button');
    downloadButton.disabled = records.last === null;
    watchButton.disabled = records.last === null;
  }

  (function makeReplaysBox() {
    const picker = replaysBox.querySelector('input');
    const [downloadButton, watchButton, openButton] = replaysBox.querySelectorAll('button');
    replaysBox.title = texts.replaysTitle;
    downloadButton.textContent = texts.lastGame;
    watchButton.textContent = texts.watch;
    openButton.textContent = texts.open;
    // the game sees no press on the box
    for (const type of ['pointerdown', 'pointerup']) {
      replaysBox.addEventListener(type, (event) => event.stopPropagation());
    }
    downloadButton.addEventListener('click', () => { if (records.last) download(records.last); });
    watchButton.addEventListener('click', () => { if (records.last) watch(records.last.bytes); });
    openButton.addEventListener('click', () => picker.click());
    picker.addEventListener('change', () => { watchFile(picker.files[0]); picker.value = ''; });
    showReplaysBox();
  })();

  window.addEventListener('dragover', (event) => event.preventDefault());
  window.addEventListener('drop', (event) => {
    event.preventDefault();
    if (event.dataTransfer && event.dataTransfer.files.length > 0) watchFile(event.dataTransfer.files[0]);
  });
  window.addEventListener('keydown', (event) => {
    if (!watching) return;
    if (event.key === 'Escape') {
      location.reload();
    } else if (Object.prototype.hasOwnProperty.call(WatchKeys, event.key)) {
      Module._web_watch_key(WatchKeys[event.key]);
      showReplayLine();
    } else {
      return;
    }
    event.preventDefault();
  });
  // a game running when the page goes closes as left
  window.addEventListener('pagehide', () => { if (started) Module._web_leave_game(); });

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
    language,
    tick: testOnly((count = 1) => Module._web_test_tick(count)),
    move: testOnly((x, y) => Module._web_test_move(x, y)),
    press: testOnly((button, ctrl = false) => Module._web_test_press(Buttons[button], ctrl ? 1 : 0)),
    release: testOnly((button) => Module._web_test_release(Buttons[button])),
    state() { return JSON.parse(Module.UTF8ToString(Module._web_test_state())); },
    // the back buffer as last flipped, 800 x 600 RGBA, in base64
    frame() {
      const at = Module._web_test_frame();
      return bytesToBase64(Module.HEAPU8.subarray(at, at + PictureWidth * PictureHeight * 4));
    },
    // what the canvas shows, 800 x 600 RGBA, in base64
    canvasPixels() {
      return bytesToBase64(context.getImageData(0, 0, PictureWidth, PictureHeight).data);
    },
    // the records: how many the game handed over, the last one's bytes in base64, how many
    // IndexedDB keeps (once the last write is done), and one watched from base64 bytes
    records: {
      handed: () => records.handed,
      last: () => (records.last === null ? null : bytesToBase64(records.last.bytes)),
      stored: () => records.saving.then(() => withRecords('readonly', (store) => store.count())),
      watch: (base64) => watch(Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))),
      leave: () => Module._web_leave_game(),
      // watching (0, 1), paused, the speed in quarters, the ticks played, the record's ticks
      status() {
        const at = Module._web_watch_status() >> 2;
        return Array.from(Module.HEAP32.subarray(at, at + 5));
      },
    },
    // the watched replay's figures against its record's, as tarvolin-headless --verify writes them
    watched() { return JSON.parse(Module.UTF8ToString(Module._web_test_watched())); },
  };

  // ---------------------------------------------------------------------------------------------
  // START
  // The players' bundle is named after its files' contents (tarvolin.<hash>.wasm), so a page of
  // one build never loads a file of another; the build writes the names here when it copies this
  // file beside them. The test page's bundle keeps its plain names.

  const BundleNames = {};
  const bundleName = (name) => (withHook ? name : BundleNames[name] ?? name);

  window.Module = {
    canvas,
    locateFile: (name, prefix) => prefix + bundleName(name),
    tarvolinPage: {
      showFrame,
      addWave,
      playWave,
      keepRecord,
      gameLeft() {
        say(texts.gameLeft);
      },
      reportFailure(text) {
        console.error('tarvolin: ' + text);
        say(texts.cannotStart + text);
      },
    },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    onRuntimeInitialized() {
      // the game speaks the page's language; the test page keeps the original texts unless
      // ?lang= asks for one
      const asked = testPage ? (params.get('lang') || '') : language;
      if (asked) Module.ccall('web_choose_language', null, ['string', 'string'], [asked, '']);
      Module._web_start(testPage ? 1 : 0, seed);
      started = true;
      layout();
      loadLastRecord();
      markReady();
      step();
    },
  };

  const bundle = document.createElement('script');
  bundle.src = withHook ? 'tarvolin-test.js' : bundleName('tarvolin.js');
  document.body.appendChild(bundle);
})();
