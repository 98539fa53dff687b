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
      board: 'Leaderboard',
      boardType: 'game type',
      boardEmpty: 'No games on this board yet.',
      boardAway: 'The leaderboard cannot be reached now.',
      offer: 'Send this game to the leaderboard, and your next games too, as',
      nameRule: 'A–Z, at most 7 letters',
      namePlaceholder: 'NAME',
      send: 'Send',
      notNow: 'Not now',
      never: 'Never',
      sendingAs: 'Your games go to the leaderboard as ',
      stopSending: 'Stop sending',
      notSending: 'Your games are not sent.',
      startSending: 'Send them…',
      sending: 'Sending the game…',
      pending: 'Sent: the leaderboard replays it…',
      verified: 'On the leaderboard: ',
      rejected: 'Refused by the leaderboard: ',
      notSent: 'Not sent: ',
      close: 'Close',
      removeGames: 'Remove my games from the leaderboard',
      removed: 'Your games are off the leaderboard.',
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
      board: 'Bestenliste',
      boardType: 'Spielart',
      boardEmpty: 'Noch keine Spiele in dieser Liste.',
      boardAway: 'Die Bestenliste ist gerade nicht erreichbar.',
      offer: 'Dieses Spiel und deine nächsten an die Bestenliste senden, als',
      nameRule: 'A–Z, höchstens 7 Buchstaben',
      namePlaceholder: 'NAME',
      send: 'Senden',
      notNow: 'Jetzt nicht',
      never: 'Nie',
      sendingAs: 'Deine Spiele gehen an die Bestenliste als ',
      stopSending: 'Nicht mehr senden',
      notSending: 'Deine Spiele werden nicht gesendet.',
      startSending: 'Senden…',
      sending: 'Das Spiel wird gesendet…',
      pending: 'Gesendet: die Bestenliste spielt es nach…',
      verified: 'In der Bestenliste: ',
      rejected: 'Von der Bestenliste abgelehnt: ',
      notSent: 'Nicht gesendet: ',
      close: 'Schließen',
      removeGames: 'Meine Spiele aus der Bestenliste nehmen',
      removed: 'Deine Spiele sind aus der Bestenliste genommen.',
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
      board: 'Classement',
      boardType: 'type de partie',
      boardEmpty: 'Aucune partie dans ce classement.',
      boardAway: 'Le classement est injoignable pour l\u2019instant.',
      offer: 'Envoyer cette partie au classement, et les suivantes aussi, sous le nom',
      nameRule: 'A–Z, 7 lettres au plus',
      namePlaceholder: 'NOM',
      send: 'Envoyer',
      notNow: 'Pas maintenant',
      never: 'Jamais',
      sendingAs: 'Vos parties vont au classement sous le nom ',
      stopSending: 'Ne plus envoyer',
      notSending: 'Vos parties ne sont pas envoyées.',
      startSending: 'Les envoyer…',
      sending: 'Envoi de la partie…',
      pending: 'Envoyée : le classement la rejoue…',
      verified: 'Au classement : ',
      rejected: 'Refusée par le classement : ',
      notSent: 'Non envoyée : ',
      close: 'Fermer',
      removeGames: 'Retirer mes parties du classement',
      removed: 'Vos parties sont retirées du classement.',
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
      board: 'Clasificación',
      boardType: 'tipo de partida',
      boardEmpty: 'Aún no hay partidas en esta clasificación.',
      boardAway: 'La clasificación no está disponible ahora.',
      offer: 'Enviar esta partida a la clasificación, y también las siguientes, como',
      nameRule: 'A–Z, 7 letras como máximo',
      namePlaceholder: 'NOMBRE',
      send: 'Enviar',
      notNow: 'Ahora no',
      never: 'Nunca',
      sendingAs: 'Tus partidas van a la clasificación como ',
      stopSending: 'Dejar de enviar',
      notSending: 'Tus partidas no se envían.',
      startSending: 'Enviarlas…',
      sending: 'Enviando la partida…',
      pending: 'Enviada: la clasificación la reproduce…',
      verified: 'En la clasificación: ',
      rejected: 'Rechazada por la clasificación: ',
      notSent: 'No enviada: ',
      close: 'Cerrar',
      removeGames: 'Quitar mis partidas de la clasificación',
      removed: 'Tus partidas se han quitado de la clasificación.',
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
  const hint = document.getElementById('hint');
  const turn = document.getElementById('turn');
  const notice = document.getElementById('notice');
  const message = document.getElementById('message');
  const fullScreenButton = document.getElementById('fullscreen');
  const replaysBox = document.getElementById('replays');
  let started = false;
  let watching = false;  // a replay plays instead of the live game

  // ---------------------------------------------------------------------------------------------
  // THE PICTURE
  // The canvas fills as much of the window as it can with its shape kept, on black bars. The
  // hint line goes under the picture, or beside it when the bar there is wide enough; on a small
  // screen, which the picture fills from top to bottom, it gives way to the picture. The picture
  // is sharp at every size where the browser has WebGL (see PRESENTING below).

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
    presenter.fit(boxWidth, boxHeight);
    // upright, the page asks for the device to be turned, on the bar above the picture
    turn.hidden = !(height > width && top >= HintHeight * 2);
    turn.style.maxHeight = top + 'px';
    const canFullScreen = document.fullscreenEnabled && document.fullscreenElement === null;
    fullScreenButton.hidden = !(canFullScreen && (left >= ButtonRoom || top >= ButtonRoom));
    placeReplaysBox(left, top);
    placeBoard(left, top);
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

  // PRESENTING
  // Where the browser has WebGL, the game's 16-bit pixels become a texture (only the rows that
  // changed since the last frame are sent, straight from the game's memory) and one quad draws
  // it at the canvas's own size in device pixels. The scaling is sharp: a device pixel inside a
  // game pixel shows its exact colour, and the one device pixel that straddles an edge between
  // two game pixels mixes them by their shares, so no size blurs the picture and no game pixel
  // is a device pixel wider than its neighbour. Without WebGL, or with ?canvas2d in the address,
  // the game hands over the changed rows in RGBA, put on an 800 x 600 canvas that CSS scales.
  // WebGL drawn by the CPU (a software renderer: no GPU, or one the browser refuses) fills the
  // canvas's every device pixel at every frame, which costs more than the 2D path's changed
  // rows: there the 2D path draws unless ?webgl asks for WebGL.

  const VertexShader = `
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

  const FragmentShader = `
precision highp float;
uniform sampler2D picture;
uniform vec2 pictureSize;
uniform vec2 canvasSize;

// A game pixel as the game's RGBA frames have it: each channel's 5 or 6 bits are read back from
// the texture's normalised value and widened with their top bits filling the gap, which is not
// the rounding the texture's own normalisation gives.
vec3 gamePixel(vec2 pixel) {
  vec3 channels = texture2D(picture, (pixel + 0.5) / pictureSize).rgb;
  vec3 bits = floor(channels * vec3(31.0, 63.0, 31.0) + 0.5);
  return (bits * vec3(8.0, 4.0, 8.0) + floor(bits / vec3(4.0, 16.0, 4.0))) / 255.0;
}

void main() {
  vec2 scale = canvasSize / pictureSize;
  // this device pixel's centre in game pixels, from the picture's top left corner
  vec2 at = vec2(gl_FragCoord.x, canvasSize.y - gl_FragCoord.y) / scale;
  // the game-pixel edge within this device pixel, if any, and the share of the pixel after it
  vec2 edge = floor(at + 0.5 / scale);
  vec2 share = clamp((at - edge) * scale + 0.5, 0.0, 1.0);
  vec2 before = max(edge - 1.0, 0.0);
  vec2 after = min(edge, pictureSize - 1.0);
  vec3 upper = mix(gamePixel(before), gamePixel(vec2(after.x, before.y)), share.x);
  vec3 lower = mix(gamePixel(vec2(before.x, after.y)), gamePixel(after), share.x);
  gl_FragColor = vec4(mix(upper, lower, share.y), 1.0);
}`;

  // The first ten frames are black; the eleventh is the first picture of the game.
  function frameShown() {
    timings.frames += 1;
    if (timings.firstFrame === null) timings.firstFrame = performance.now();
    if (timings.frames === 11) timings.firstPicture = performance.now();
  }

  const SoftwareRenderers = /SwiftShader|llvmpipe|softpipe|software|Basic Render/i;

  // True when the browser's WebGL is drawn by the CPU; asked on a canvas of its own, which is
  // let go at once, so the game's canvas can still take the 2D path.
  function softwareWebGl() {
    const gl = document.createElement('canvas').getContext('webgl');
    if (gl === null) return false;
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    const renderer = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
    const lose = gl.getExtension('WEBGL_lose_context');
    if (lose) lose.loseContext();
    return SoftwareRenderers.test(renderer);
  }

  // The WebGL presenter; null when the browser has no WebGL (or only drawn by the CPU, unless
  // ?webgl) or cannot build the shader.
  function makeGlPresenter() {
    if (!params.has('webgl') && softwareWebGl()) return null;
    const options = { alpha: false, antialias: false, depth: false, stencil: false,
      premultipliedAlpha: false, preserveDrawingBuffer: false };
    const gl = canvas.getContext('webgl', options);
    if (gl === null) return null;
    let program = null;
    let texture = null;
    let pixels = null;        // the game's picture in its memory, as last handed over
    let wholeDue = true;      // the texture needs the whole picture (new or restored context)
    let readBack = null;      // the test's 800 x 600 target, made on the first read

    function compile(type, source) {
      const shader = gl.createShader(type);
      gl.shaderSource(shader, source);
      gl.compileShader(shader);
      return shader;
    }

    // The program, the quad and the texture; false when the context cannot make them.
    function prepare() {
      program = gl.createProgram();
      gl.attachShader(program, compile(gl.VERTEX_SHADER, VertexShader));
      gl.attachShader(program, compile(gl.FRAGMENT_SHADER, FragmentShader));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return false;
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
      const corner = gl.getAttribLocation(program, 'corner');
      gl.enableVertexAttribArray(corner);
      gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
      texture = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, texture);
      for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
        [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
        gl.texParameteri(gl.TEXTURE_2D, name, value);
      }
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB, PictureWidth, PictureHeight, 0, gl.RGB,
        gl.UNSIGNED_SHORT_5_6_5, null);
      gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
      gl.uniform2f(gl.getUniformLocation(program, 'pictureSize'), PictureWidth, PictureHeight);
      wholeDue = true;
      readBack = null;
      return gl.getError() === gl.NO_ERROR;
    }

    // The quad over a target of width x height device pixels.
    function draw(width, height) {
      if (gl.isContextLost()) return;
      gl.viewport(0, 0, width, height);
      gl.uniform2f(gl.getUniformLocation(program, 'canvasSize'), width, height);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }

    function upload(first, count) {
      if (pixels === null || pixels.length === 0 || gl.isContextLost()) return;
      if (wholeDue) {
        first = 0;
        count = PictureHeight;
        wholeDue = false;
      }
      if (count === 0) return;
      gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, first, PictureWidth, count, gl.RGB,
        gl.UNSIGNED_SHORT_5_6_5, pixels.subarray(first * PictureWidth, (first + count) * PictureWidth));
      draw(canvas.width, canvas.height);
    }

    if (!prepare()) return null;
    // a lost context is restored by the browser when it can; until then the last picture stays
    canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => {
      if (prepare()) upload(0, 0);
    });

    return {
      name: 'WebGL',
      drawsRgb565: true,
      showPixels(picture, width, height, first, count) {
        pixels = picture;
        upload(first, count);
        frameShown();
      },
      // the canvas's drawing buffer gets the box's size in device pixels
      fit(boxWidth, boxHeight) {
        const width = Math.max(1, Math.round(boxWidth * window.devicePixelRatio));
        const height = Math.max(1, Math.round(boxHeight * window.devicePixelRatio));
        if (width === canvas.width && height === canvas.height) return;
        canvas.width = width;
        canvas.height = height;
        draw(width, height);
      },
      // the picture drawn at its own size, 800 x 600 RGBA from the top row down
      read() {
        if (readBack === null) {
          readBack = gl.createFramebuffer();
          gl.bindFramebuffer(gl.FRAMEBUFFER, readBack);
          const target = gl.createTexture();
          gl.bindTexture(gl.TEXTURE_2D, target);
          gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, PictureWidth, PictureHeight, 0, gl.RGBA,
            gl.UNSIGNED_BYTE, null);
          gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, target, 0);
          gl.bindTexture(gl.TEXTURE_2D, texture);
        }
        gl.bindFramebuffer(gl.FRAMEBUFFER, readBack);
        draw(PictureWidth, PictureHeight);
        const rgba = readRows(PictureWidth, PictureHeight);
        gl.bindFramebuffer(gl.FRAMEBUFFER, null);
        draw(canvas.width, canvas.height);
        return rgba;
      },
      // what the canvas shows, drawn again and read at once: its size and its RGBA rows
      readShown() {
        draw(canvas.width, canvas.height);
        return { width: canvas.width, height: canvas.height, rgba: readRows(canvas.width, canvas.height) };
      },
    };

    // The bound target's pixels, from the top row down (GL counts rows from the bottom).
    function readRows(width, height) {
      const rows = new Uint8Array(width * height * 4);
      gl.readPixels(0, 0, width, height, gl.RGBA, gl.UNSIGNED_BYTE, rows);
      const flipped = new Uint8Array(rows.length);
      const stride = width * 4;
      for (let y = 0; y < height; y += 1) {
        flipped.set(rows.subarray(y * stride, (y + 1) * stride), (height - 1 - y) * stride);
      }
      return flipped;
    }
  }

  // The canvas 2D presenter: the changed rows in RGBA, on the 800 x 600 canvas.
  function makeCanvasPresenter() {
    const context = canvas.getContext('2d', { alpha: false });
    let image = null;
    return {
      name: 'canvas 2D',
      drawsRgb565: false,
      showFrame(rgba, width, height, first, count) {
        if (image === null) image = context.createImageData(width, height);
        if (count > 0) {
          const start = first * width * 4;
          image.data.set(rgba.subarray(start, start + count * width * 4), start);
          context.putImageData(image, 0, 0, 0, first, width, count);
        }
        frameShown();
      },
      fit() {},
      read() {
        return context.getImageData(0, 0, PictureWidth, PictureHeight).data;
      },
      readShown() {
        return { width: canvas.width, height: canvas.height, rgba: this.read() };
      },
    };
  }

  const presenter = (!params.has('canvas2d') && makeGlPresenter()) || makeCanvasPresenter();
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
    noticeGameType();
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
    gameEnded(record);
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
  // LEADERBOARD
  // When a leaderboard server serves the page (it names its API in a header of the page's own
  // files), the best games of the game type being played or last chosen sit on the bar beside
  // the picture, each with a link that watches its record here; a small screen the picture
  // fills gets a button that opens them over the picture. Served anywhere else, or offline, the
  // page shows nothing of it. A game is sent only by the player's choice: after a game ends the
  // page offers once to send it and the next ones under a name; the choice, the name and the
  // install's random token stay in localStorage; sending can be stopped at any time, and the
  // install's entries taken off the boards. Names come from the server and reach the page as text
  // only.

  const BoardRows = 10;
  const BoardSideRoom = 170;     // the narrowest bar beside the picture that holds the board
  const BoardMargin = 6;
  const BoardBelowButton = 56;   // the board starts under the full-screen button
  const StatusShownMs = 8000;    // a final word on a sent game stays this long
  const VerifyPollMs = 1000;
  const VerifyPolls = 120;
  const BoardCacheMs = 1200;     // the server keeps a board page for a second
  const KeepaliveBytes = 60000;  // a sending may outlive the page up to this size
  const NameLetters = 7;
  const ChoiceKey = (testPage ? 'tarvolin-test.' : 'tarvolin.') + 'leaderboard';
  const boardPanel = document.getElementById('board');
  const boardButton = document.getElementById('boardbutton');
  const [boardTitle, boardList, boardMine, boardStatus] =
    ['h2', 'ol', '.mine', '.status'].map((selector) => boardPanel.querySelector(selector));
  const offerForm = document.getElementById('offer');
  const offerName = offerForm.querySelector('input');
  const leaderboard = {
    api: null,          // the API's address once a leaderboard serves the page
    type: 0,            // the game type shown (1..8); 0 before the game has one
    open: false,        // the board is opened over the picture
    offered: null,      // the record the offer is about
    nameTyped: false,   // the player changed the offered name
    notNow: false,      // the offer was put off for this visit
    sent: new Set(),    // ids this page sent, marked on the board
    statusTimer: null,
  };

  // The player's choice: { send: true|false, name, token }; {} before any. A browser that keeps
  // nothing for the page keeps it for this visit.
  let choiceThisVisit = {};

  function loadChoice() {
    try {
      const choice = JSON.parse(localStorage.getItem(ChoiceKey) || '{}');
      return choice !== null && typeof choice === 'object' ? choice : {};
    } catch (e) {
      return choiceThisVisit;
    }
  }

  function saveChoice(choice) {
    choiceThisVisit = choice;
    try {
      localStorage.setItem(ChoiceKey, JSON.stringify(choice));
    } catch (e) {
      // kept for this visit only
    }
    showMine();
  }

  // 128 random bits in hex: the install's token, made once, the first time a game is sent.
  function newToken() {
    const bytes = new Uint8Array(16);
    crypto.getRandomValues(bytes);
    return Array.from(bytes, (byte) => byte.toString(16).padStart(2, '0')).join('');
  }

  function cleanName(text) {
    return String(text).toUpperCase().replace(/[^A-Z]/g, '').slice(0, NameLetters);
  }

  function apiUrl(path) {
    return new URL(path, leaderboard.api).href;
  }

  // Asks for the page's own headers (a HEAD the offline cache never answers); a static host
  // answers without the leaderboard's header, and a failure leaves the page as it is.
  function findLeaderboard() {
    if (navigator.onLine === false || typeof fetch !== 'function') return;
    fetch(location.pathname, { method: 'HEAD', cache: 'no-store' }).then((response) => {
      const api = response.headers.get('X-Tarvolin-Leaderboard');
      if (!response.ok || !api) return;
      leaderboard.api = new URL(api, location.href);
      showMine();
      layout();
      noticeGameType(true);
    }).catch(() => {});
  }

  // Called after every tick: a new game type shows its board; while the offer is open its name
  // follows the one typed in the winner entry until the player types there.
  function noticeGameType(always = false) {
    if (leaderboard.api === null || watching || !started) return;
    const type = Module._web_game_type();
    if (type !== leaderboard.type || always) {
      leaderboard.type = type;
      refreshBoard();
    }
    if (leaderboard.offered !== null && !leaderboard.nameTyped) {
      const typed = cleanName(Module.UTF8ToString(Module._web_player_name()));
      if (typed !== '' && offerName.value !== typed) offerName.value = typed;
    }
  }

  // The menu's name of the game type (Windows-1252 from the game), else its number.
  function gameTypeName(type) {
    const at = Module._web_game_type_name();
    const bytes = Module.HEAPU8.subarray(at, Module.HEAPU8.indexOf(0, at));
    const name = new TextDecoder('windows-1252').decode(bytes);
    return name.replace(/^[-\s]+/, '').trim() || `${texts.boardType} ${type}`;
  }

  function refreshBoard() {
    const type = leaderboard.type;
    if (leaderboard.api === null || type < 1) return;
    boardTitle.textContent = `${texts.board} · ${gameTypeName(type)}`;
    fetch(apiUrl(`leaderboards/${type - 1}?limit=${BoardRows}`), { cache: 'no-store' })
      .then((response) => (response.ok ? response.json() : null))
      .then((answer) => {
        if (type === leaderboard.type) showEntries(answer ? answer.entries : null);
      })
      .catch(() => { if (type === leaderboard.type) showEntries(null); });
  }

  function showEntries(entries) {
    boardList.replaceChildren();
    boardList.dataset.type = String(leaderboard.type);
    if (!Array.isArray(entries) || entries.length === 0) {
      const line = document.createElement('li');
      line.className = 'none';
      line.textContent = Array.isArray(entries) ? texts.boardEmpty : texts.boardAway;
      boardList.appendChild(line);
      return;
    }
    for (const entry of entries) {
      const line = document.createElement('li');
      const id = String(entry.id);
      line.classList.toggle('own', leaderboard.sent.has(id));
      const cells = [['place', entry.rank], ['name', entry.name], ['score', entry.Score]];
      for (const [name, text] of cells) {
        const cell = document.createElement('span');
        cell.className = name;
        cell.textContent = String(text);
        line.appendChild(cell);
      }
      const link = document.createElement('a');
      link.className = 'watch';
      link.href = apiUrl(`replays/${encodeURIComponent(id)}/file`);
      link.textContent = '▶';
      link.title = texts.watch;
      link.setAttribute('aria-label', texts.watch);
      link.addEventListener('click', (event) => {
        event.preventDefault();
        watchEntry(link.href);
      });
      line.appendChild(link);
      boardList.appendChild(line);
    }
  }

  // A board entry plays in the page as a chosen file does; Esc goes back to the live game.
  function watchEntry(address) {
    fetch(address).then((response) => {
      if (!response.ok) throw new Error(String(response.status));
      return response.arrayBuffer();
    }).then((buffer) => {
      leaderboard.open = false;
      layout();
      watch(new Uint8Array(buffer));
    }).catch((error) => showStatus(texts.boardAway + ' (' + error.message + ')', true));
  }

  // What the player chose, and the control that changes it.
  function showMine() {
    const choice = loadChoice();
    const line = boardMine.querySelector('span');
    const [button, removeButton] = boardMine.querySelectorAll('button');
    boardMine.hidden = choice.send === undefined;
    removeButton.hidden = !choice.token;
    removeButton.textContent = texts.removeGames;
    if (choice.send === true) {
      line.textContent = texts.sendingAs + (choice.name || '-');
      button.textContent = texts.stopSending;
    } else {
      line.textContent = texts.notSending;
      button.textContent = texts.startSending;
    }
  }

  function showStatus(text, final) {
    if (leaderboard.statusTimer !== null) clearTimeout(leaderboard.statusTimer);
    leaderboard.statusTimer = null;
    boardStatus.textContent = text;
    boardStatus.hidden = text === '';
    if (final && text !== '') {
      leaderboard.statusTimer = setTimeout(() => showStatus('', false), StatusShownMs);
    }
    showBoard();
  }

  // Called for every game the game hands over: sent when the player said so, offered when the
  // player has not chosen yet. A game without points is neither.
  function gameEnded(record) {
    if (leaderboard.api === null || record.score <= 0) return;
    const choice = loadChoice();
    if (choice.send === true) {
      send(record, choice);
    } else if (choice.send === undefined && !leaderboard.notNow) {
      offer(record);
    }
  }

  function offer(record) {
    const choice = loadChoice();
    leaderboard.offered = record;
    leaderboard.nameTyped = false;
    offerName.value = cleanName(choice.name || Module.UTF8ToString(Module._web_player_name()));
    offerForm.hidden = false;
    leaderboard.open = true;
    layout();
  }

  function closeOffer() {
    leaderboard.offered = null;
    offerForm.hidden = true;
    leaderboard.open = false;
    layout();
  }

  // The record's bytes as they are; the answer's id is then asked after until the verdict.
  function send(record, choice) {
    const query = `replays?name=${encodeURIComponent(choice.name)}` +
      `&token=${encodeURIComponent(choice.token)}`;
    showStatus(texts.sending, false);
    fetch(apiUrl(query), {
      method: 'POST',
      body: record.bytes,
      headers: { 'Content-Type': 'application/octet-stream' },
      keepalive: record.bytes.length <= KeepaliveBytes,
    }).then((response) => response.json().catch(() => ({})).then((answer) => {
      if (!response.ok || typeof answer.id !== 'string') {
        throw new Error(answer.error || `HTTP ${response.status}`);
      }
      leaderboard.sent.add(answer.id);
      followSent(answer.id, 0);
    })).catch((error) => showStatus(texts.notSent + error.message, true));
  }

  function followSent(id, polls) {
    const again = () => {
      if (polls < VerifyPolls) setTimeout(() => followSent(id, polls + 1), VerifyPollMs);
    };
    fetch(apiUrl(`replays/${id}`), { cache: 'no-store' })
      .then((response) => (response.ok ? response.json() : {}))
      .then((answer) => {
        if (answer.status === 'verified') {
          showStatus(texts.verified + answer.name + ' ' + answer.Score, true);
          refreshBoard();
          setTimeout(refreshBoard, BoardCacheMs);
        } else if (answer.status === 'rejected') {
          showStatus(texts.rejected + (answer.reason || ''), true);
        } else {
          showStatus(texts.pending, false);
          again();
        }
      }).catch(again);
  }

  // The install's entries leave the boards and its games stop being sent; a later choice to send
  // makes a new token. A failure keeps the token, to try again.
  function removeGames() {
    const choice = loadChoice();
    saveChoice({ ...choice, send: false });
    fetch(apiUrl(`replays?token=${encodeURIComponent(choice.token)}`), { method: 'DELETE' })
      .then((response) => response.json().catch(() => ({})).then((answer) => {
        if (!response.ok) throw new Error(answer.error || `HTTP ${response.status}`);
        saveChoice({ send: false, name: choice.name });
        showStatus(texts.removed, true);
        refreshBoard();
      })).catch((error) => showStatus(texts.boardAway + ' (' + error.message + ')', true));
  }

  // Beside the picture on a bar wide enough, else behind a button (or over the picture while
  // open); the status of a sent game shows for a while either way.
  function placeBoard(left, top) {
    const online = leaderboard.api !== null;
    const beside = online && left >= BoardSideRoom && window.innerHeight >= HintlessHeight;
    boardPanel.classList.toggle('beside', beside);
    boardPanel.style.width = beside ? left - 2 * BoardMargin + 'px' : '';
    boardPanel.style.top = beside ? Math.max(top, BoardBelowButton) + 'px' : '';
    boardButton.hidden = !online || beside || !(left >= ButtonRoom || top >= ButtonRoom);
    boardButton.classList.toggle('top', left < ButtonRoom);
    showBoard();
  }

  function showBoard() {
    const beside = boardPanel.classList.contains('beside');
    const open = !beside && leaderboard.open;
    const peek = !beside && !open && !boardStatus.hidden;
    boardPanel.hidden = leaderboard.api === null || !(beside || open || peek);
    boardPanel.classList.toggle('overlay', open);
    boardPanel.classList.toggle('peek', peek);
  }

  (function makeLeaderboard() {
    boardButton.title = texts.board;
    boardButton.setAttribute('aria-label', texts.board);
    const [sendButton, notNowButton, neverButton] = offerForm.querySelectorAll('button');
    const [offerText] = offerForm.querySelectorAll('span');
    offerText.textContent = texts.offer;
    offerName.placeholder = texts.namePlaceholder;
    offerName.title = texts.nameRule;
    sendButton.textContent = texts.send;
    notNowButton.textContent = texts.notNow;
    neverButton.textContent = texts.never;
    const closeButton = boardPanel.querySelector('.close');
    closeButton.title = texts.close;
    closeButton.setAttribute('aria-label', texts.close);
    // the game sees no press on the board
    for (const element of [boardPanel, boardButton]) {
      for (const type of ['pointerdown', 'pointerup']) {
        element.addEventListener(type, (event) => event.stopPropagation());
      }
    }
    boardButton.addEventListener('click', () => {
      leaderboard.open = !leaderboard.open;
      showBoard();
    });
    closeButton.addEventListener('click', () => {
      if (leaderboard.offered !== null) leaderboard.notNow = true;
      closeOffer();
    });
    offerName.addEventListener('input', () => {
      leaderboard.nameTyped = true;
      const name = cleanName(offerName.value);
      if (offerName.value !== name) offerName.value = name;
    });
    offerForm.addEventListener('submit', (event) => {
      event.preventDefault();
      const record = leaderboard.offered;
      const old = loadChoice();
      const choice = { send: true, name: cleanName(offerName.value),
        token: old.token || newToken() };
      saveChoice(choice);
      closeOffer();
      if (record !== null) send(record, choice);
    });
    notNowButton.addEventListener('click', () => {
      leaderboard.notNow = true;
      closeOffer();
    });
    neverButton.addEventListener('click', () => {
      saveChoice({ ...loadChoice(), send: false, name: cleanName(offerName.value) });
      closeOffer();
    });
    // a choice made in another tab of the page holds here too
    window.addEventListener('storage', (event) => { if (event.key === ChoiceKey) showMine(); });
    const [mineButton, removeButton] = boardMine.querySelectorAll('button');
    removeButton.addEventListener('click', removeGames);
    // stop sending; or, after a stop or a "never", offer the last game again
    mineButton.addEventListener('click', () => {
      const choice = loadChoice();
      if (choice.send === true) {
        saveChoice({ ...choice, send: false });
      } else if (records.last !== null && records.last.score > 0) {
        offer(records.last);
      } else {
        saveChoice({ ...choice, send: undefined });
        leaderboard.notNow = false;
      }
    });
  })();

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
    tick: testOnly((count = 1) => {
      Module._web_test_tick(count);
      noticeGameType();
    }),
    move: testOnly((x, y) => Module._web_test_move(x, y)),
    press: testOnly((button, ctrl = false) => Module._web_test_press(Buttons[button], ctrl ? 1 : 0)),
    release: testOnly((button) => Module._web_test_release(Buttons[button])),
    state() { return JSON.parse(Module.UTF8ToString(Module._web_test_state())); },
    // the back buffer as last flipped, 800 x 600 RGBA, in base64
    frame() {
      const at = Module._web_test_frame();
      return bytesToBase64(Module.HEAPU8.subarray(at, at + PictureWidth * PictureHeight * 4));
    },
    // what the canvas shows, 800 x 600 RGBA, in base64 (the WebGL picture drawn at its own size)
    canvasPixels() {
      return bytesToBase64(presenter.read());
    },
    // how the picture is drawn, and what the canvas shows at its size: width, height, base64 RGBA
    presenter: presenter.name,
    shownPixels() {
      const shown = presenter.readShown();
      return { width: shown.width, height: shown.height, rgba: bytesToBase64(shown.rgba) };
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
      drawsRgb565: () => presenter.drawsRgb565,
      showPixels: (...frame) => presenter.showPixels(...frame),
      showFrame: (...frame) => presenter.showFrame(...frame),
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
      findLeaderboard();
      markReady();
      step();
    },
  };

  const bundle = document.createElement('script');
  bundle.src = withHook ? 'tarvolin-test.js' : bundleName('tarvolin.js');
  document.body.appendChild(bundle);
})();
