// The page's start-up: the device and seed from the address, the canvas fitted to the window
// at the device pixel ratio, the phone's Back through a history entry, sound at the first
// gesture, the wake lock, and the test interface window.cubimora.
var scriptUrl = typeof document !== 'undefined' && document.currentScript ?
                document.currentScript.src : 'cubimora.js';
var Cubimora = typeof document === 'undefined' ? null : (function () {
  'use strict';
  var params = new URLSearchParams(window.location.search);
  var touchFirst = (window.matchMedia && window.matchMedia('(pointer: coarse)').matches) ||
                   (navigator.maxTouchPoints || 0) > 0;
  var appleTouch = /iPhone|iPad|iPod/.test(navigator.userAgent) ||
                   (/Macintosh/.test(navigator.userAgent) && (navigator.maxTouchPoints || 0) > 1);
  var device = touchFirst ? (appleTouch ? 'ios' : 'android') : 'desktop';
  var asked = params.get('device');
  if (asked !== null) {
    if (asked === 'desktop' || asked === 'android' || asked === 'ios') device = asked;
    else console.warn('cubimora: device "' + asked + '" is not desktop, android or ios; ignored');
  }
  var seed = String(Math.floor(Math.random() * 4294967296));
  var askedSeed = params.get('seed');
  if (askedSeed !== null) {
    // A whole number that fits 64 bits (the longest is compared as text).
    var s = askedSeed.replace(/^0+(?=.)/, '');
    if (/^[0-9]+$/.test(s) && (s.length < 20 || (s.length === 20 && s <= '18446744073709551615')))
      seed = s;
    else console.warn('cubimora: seed "' + askedSeed + '" is not a whole number; ignored');
  }
  var phone = device !== 'desktop';
  var canvas = document.getElementById('canvas');
  var me = {device: device, seed: seed, firstFrameMs: -1, frameTimes: []};

  // ---- the canvas: CSS size times the device pixel ratio, re-fitted on every change ----
  me.fitCanvas = function () {
    var dpr = window.devicePixelRatio || 1;
    var w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    var h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
    return [w, h];
  };

  // ---- showing a frame: WebGL draws the compositor's operations ----
  // Each picture is a texture (its bytes are B, G, R, A: read back in that order); a fill is
  // the one white texel tinted. Coordinates arrive in logical pixels of the game's screen.
  var gl = null, prog = null, u = {}, textures = new Map(), white = null;
  function setUpGl() {
    gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
                                     stencil: false, preserveDrawingBuffer: true});
    if (!gl) {
      console.log('cubimora: this browser has no WebGL; nothing can be drawn');
      return false;
    }
    function shader(type, src) {
      var sh = gl.createShader(type);
      gl.shaderSource(sh, src);
      gl.compileShader(sh);
      return sh;
    }
    prog = gl.createProgram();
    gl.attachShader(prog, shader(gl.VERTEX_SHADER,
      'attribute vec2 p; uniform vec4 rect; uniform vec2 size; uniform vec2 flip;' +
      'varying vec2 t;' +
      'void main() { t = mix(p, 1.0 - p, flip);' +
      '  vec2 q = (rect.xy + p * rect.zw) / size;' +
      '  gl_Position = vec4(q.x * 2.0 - 1.0, 1.0 - q.y * 2.0, 0, 1); }'));
    gl.attachShader(prog, shader(gl.FRAGMENT_SHADER,
      'precision mediump float; varying vec2 t; uniform sampler2D s; uniform vec4 tint;' +
      'void main() { vec4 c = texture2D(s, t).bgra; gl_FragColor = vec4(c.rgb * tint.rgb, c.a * tint.a); }'));
    gl.linkProgram(prog);
    gl.useProgram(prog);
    ['rect', 'size', 'flip', 'tint'].forEach(function (n) { u[n] = gl.getUniformLocation(prog, n); });
    var buf = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, buf);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
    var loc = gl.getAttribLocation(prog, 'p');
    gl.enableVertexAttribArray(loc);
    gl.vertexAttribPointer(loc, 2, gl.FLOAT, false, 0, 0);
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    white = makeTexture(new Uint8Array([255, 255, 255, 255]), 1, 1);
    return true;
  }
  function makeTexture(bytes, w, h) {
    var t = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, t);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE, bytes);
    return t;
  }
  me.image = function (id, bytes, w, h) {
    if (!gl && !setUpGl()) return;
    var old = textures.get(id);
    if (old) gl.deleteTexture(old);
    textures.set(id, makeTexture(bytes, w, h));
  };
  me.imageFree = function (id) {
    var t = textures.get(id);
    if (t && gl) gl.deleteTexture(t);
    textures.delete(id);
  };
  me.draw = function (words, floats, count, x, y, w, h, background) {
    if (!gl && !setUpGl()) return;
    var cw = canvas.width, ch = canvas.height, k = w / 416;
    gl.viewport(0, 0, cw, ch);
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(0, 0, 0, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    // Nothing is drawn outside the game's screen.
    gl.enable(gl.SCISSOR_TEST);
    gl.scissor(x, ch - y - h, w, h);
    gl.clearColor((background >> 16 & 255) / 255, (background >> 8 & 255) / 255,
                  (background & 255) / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform2f(u.size, cw, ch);
    var blend = -1;
    for (var i = 0; i < count; ++i) {
      var o = i * 10, head = words[o], type = head & 255, mode = head >> 8 & 255;
      var tex = type === 0 ? textures.get(words[o + 1]) : white;
      if (!tex) continue;
      if (mode !== blend) {
        blend = mode;
        if (mode === 0) {
          gl.disable(gl.BLEND);
        } else {
          gl.enable(gl.BLEND);
          gl.blendFunc(gl.SRC_ALPHA, mode === 2 ? gl.ONE : gl.ONE_MINUS_SRC_ALPHA);
        }
      }
      gl.bindTexture(gl.TEXTURE_2D, tex);
      var rgb = words[o + 6];
      gl.uniform4f(u.tint, (rgb >> 16 & 255) / 255, (rgb >> 8 & 255) / 255, (rgb & 255) / 255,
                   words[o + 7] / 255);
      gl.uniform2f(u.flip, head >> 16 & 1, head >> 17 & 1);
      // Whole device pixels, cut towards zero, as the software rasteriser places them.
      var ox = Math.floor(floats[o + 2] * k), oy = Math.floor(floats[o + 3] * k);
      var ow = Math.floor(floats[o + 4] * k), oh = Math.floor(floats[o + 5] * k);
      if (type === 2) {  // an outline: four thin fills inside the rectangle
        var th = Math.max(1, Math.round(k));
        ow = Math.max(ow, 1);
        oh = Math.max(oh, 1);
        [[0, 0, ow, th], [0, oh - th, ow, th], [0, 0, th, oh], [ow - th, 0, th, oh]].forEach(function (r) {
          gl.uniform4f(u.rect, x + ox + r[0], y + oy + r[1], r[2], r[3]);
          gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
        });
        continue;
      }
      if (type === 1) {
        ow = Math.max(ow, 1);
        oh = Math.max(oh, 1);
      }
      gl.uniform4f(u.rect, x + ox, y + oy, ow, oh);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    }
    me.frameTimes.push(performance.now());
    if (me.frameTimes.length > 4000) me.frameTimes.splice(0, 2000);
  };

  // The context and its shader are made while the program still loads.
  setUpGl();

  // ---- the test interface ----
  var readyResolve;
  var api = {ready: new Promise(function (r) { readyResolve = r; })};
  me.firstFrame = function () {
    me.firstFrameMs = performance.now();
    console.log('cubimora: first frame after ' + Math.round(me.firstFrameMs) + ' ms');
    readyResolve();
  };
  var queue = [], running = null, started = false;
  function nextScript() {
    if (running || !started || !queue.length) return;
    running = queue.shift();
    Module.ccall('cubimora_script', null, ['string'], [running.text]);
  }
  me.scriptDone = function (status, out, err) {
    var r = running;
    running = null;
    if (status === 0) r.resolve(out);
    else r.reject(new Error(err.replace(/\n+$/, '') || 'script failed (' + status + ')'));
    nextScript();
  };
  // Runs scenario-script lines against the live game; a Promise of what they printed.
  api.script = function (text) {
    return new Promise(function (resolve, reject) {
      queue.push({text: String(text), resolve: resolve, reject: reject});
      nextScript();
    });
  };
  window.cubimora = api;

  // ---- sound: Web Audio from the player's first gesture on (browsers forbid it earlier) ----
  // The samples come from the sound worker (this same program in a Web Worker): every effect
  // once, and each playing track in pieces, requested while less than kAhead is queued.
  var kAhead = 1.5, kPiece = 8192;
  var audio = null, synth = null, sounds = [], effects = [], voices = [], music = {};
  me.audioCatalog = function (id, name, isMusic) {
    sounds[id] = {name: name, music: isMusic};
  };
  // The worker: this same program, making sound and painting backdrops off the page's thread.
  function startWorker() {
    if (synth || typeof Worker === 'undefined') return synth;
    try {
      synth = new Worker(scriptUrl);
      synth.onmessage = fromSynth;
    } catch (e) {
      console.log('cubimora: no worker in this browser (' + e + ')');
      synth = null;
    }
    return synth;
  }
  me.backdropWanted = function (layer, detail) {
    if (!startWorker()) return false;
    synth.postMessage({type: 'backdrop', layer: layer, detail: detail});
    return true;
  };
  function unlockAudio() {
    if (!audio) {
      var AC = window.AudioContext || window.webkitAudioContext;
      if (!AC || !startWorker()) return;
      try {
        audio = new AC();
      } catch (e) {
        console.log('cubimora: no sound in this browser (' + e + ')');
        audio = null;
        return;
      }
      var names = [];
      sounds.forEach(function (s, id) { if (!s.music) names.push([id, s.name]); });
      synth.postMessage({type: 'effects', rate: audio.sampleRate, names: names});
      Object.keys(music).forEach(function (id) { openTrack(+id); });
      setInterval(topUp, 250);
    }
    if (audio.state === 'suspended' && !document.hidden) audio.resume();
  }
  ['pointerdown', 'touchend', 'keydown'].forEach(function (ev) {
    window.addEventListener(ev, unlockAudio, true);
  });
  function toBuffer(pcm) {
    var frames = pcm.length / 2;
    var b = audio.createBuffer(2, Math.max(1, frames), audio.sampleRate);
    var l = b.getChannelData(0), r = b.getChannelData(1);
    for (var i = 0; i < frames; ++i) {
      l[i] = pcm[2 * i] / 32768;
      r[i] = pcm[2 * i + 1] / 32768;
    }
    return b;
  }
  function fromSynth(e) {
    var m = e.data;
    if (m.type === 'backdrop') {
      var p = Module._malloc(m.px.byteLength);
      HEAPU8.set(new Uint8Array(m.px.buffer), p);
      Module._cubimora_adopt_backdrop(m.layer, m.detail, p, m.w, m.h);
      Module._free(p);
    } else if (m.type === 'effect') {
      effects[m.id] = toBuffer(m.pcm);
    } else if (m.type === 'piece') {
      var t = music[m.id];
      if (!t || t.serial !== m.serial) return;  // a piece of a track stopped meanwhile
      t.asked -= 1;
      var s = audio.createBufferSource();
      s.buffer = toBuffer(m.pcm);
      s.connect(audio.destination);
      var at = Math.max(t.next, audio.currentTime + 0.05);
      s.start(at);
      t.next = at + s.buffer.duration;
      t.sources.push(s);
      s.onended = function () {
        var k = t.sources.indexOf(s);
        if (k >= 0) t.sources.splice(k, 1);
      };
      topUp();
    }
  }
  var serials = 0;
  function openTrack(id) {
    var t = music[id];
    if (!synth || !t || t.open) return;
    t.open = true;
    synth.postMessage({type: 'open', id: id, serial: t.serial, name: sounds[id].name,
                       rate: audio.sampleRate});
    topUp();
  }
  function topUp() {
    if (!audio || audio.state !== 'running') return;
    Object.keys(music).forEach(function (key) {
      var t = music[key];
      if (!t.open) return;
      var queued = Math.max(0, t.next - audio.currentTime) + t.asked * kPiece / audio.sampleRate;
      if (queued < kAhead && t.asked < 3) {
        t.asked += 1;
        synth.postMessage({type: 'more', id: +key, serial: t.serial, frames: kPiece});
      }
    });
  }
  me.audioPlay = function (id) {
    if (!audio || audio.state !== 'running' || !effects[id]) return;
    var s = audio.createBufferSource();
    s.buffer = effects[id];
    s.connect(audio.destination);
    s.start();
    (voices[id] = voices[id] || []).push(s);
    s.onended = function () {
      var v = voices[id], k = v.indexOf(s);
      if (k >= 0) v.splice(k, 1);
    };
  };
  // A track from its beginning (before the first gesture it waits for sound to start).
  me.musicStart = function (id) {
    me.audioStop(id);
    music[id] = {serial: ++serials, next: 0, asked: 0, sources: [], open: false};
    if (audio) openTrack(id);
  };
  me.audioStop = function (id) {
    (voices[id] || []).forEach(function (s) { try { s.stop(); } catch (e) {} });
    voices[id] = [];
    var t = music[id];
    if (t) {
      t.sources.forEach(function (s) { try { s.stop(); } catch (e) {} });
      if (t.open && synth) synth.postMessage({type: 'close', id: id});
      delete music[id];
    }
  };
  // What the sound is doing (the browser tests and the report read it).
  me.audioState = function () {
    var tracks = {};
    Object.keys(music).forEach(function (id) {
      var t = music[id];
      tracks[sounds[id].name] = {queued: audio ? Math.max(0, t.next - audio.currentTime) : 0,
                                 pieces: t.sources.length};
    });
    return {state: audio ? audio.state : 'none', effects: effects.filter(Boolean).length,
            music: tracks};
  };
  // A hidden tab is silent and resumes where it was (the game itself pauses too).
  document.addEventListener('visibilitychange', function () {
    if (!audio) return;
    if (document.hidden) audio.suspend();
    else audio.resume();
  });

  // ---- the screen stays awake while the game asks for it ----
  var wakeWanted = false, wakeLock = null;
  me.keepAwake = function (on) {
    wakeWanted = on;
    if (!navigator.wakeLock) return;
    if (on && !wakeLock && !document.hidden) {
      navigator.wakeLock.request('screen').then(function (l) {
        wakeLock = l;
        l.addEventListener('release', function () { wakeLock = null; });
      }, function () {});
    } else if (!on && wakeLock) {
      wakeLock.release();
      wakeLock = null;
    }
  };
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden && wakeWanted) me.keepAwake(true);
  });

  // ---- the phone's Back: a history entry of our own that the Back gesture pops ----
  var guarded = false, leaving = false;
  function guard() {
    if (!phone || guarded || leaving) return;
    guarded = true;
    history.pushState({cubimora: 'back'}, '');
  }
  // Browsers skip entries made before the player touched the page, so it is made then.
  window.addEventListener('pointerdown', guard, true);
  window.addEventListener('popstate', function () {
    if (!phone || leaving || !guarded) return;
    guarded = false;
    if (started) Module._cubimora_back();
    guard();
  });
  // The game closed (its own quit): leave the page where there is somewhere to go back to.
  me.gameQuit = function () {
    if (!phone) return;
    leaving = true;
    history.go(guarded ? -2 : -1);
    setTimeout(function () { leaving = false; }, 1000);
  };

  // ---- no browser menus, selection or scrolling over the game ----
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('selectstart', function (e) { e.preventDefault(); });
  document.addEventListener('gesturestart', function (e) { e.preventDefault(); });
  document.addEventListener('dblclick', function (e) { e.preventDefault(); });

  if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    });
  }

  me.detail = function () { return Module._cubimora_detail(); };
  me.logic = function () {
    return {ms: Module._cubimora_logic_ms(), frames: Module._cubimora_logic_frames()};
  };
  me.started = function () {
    started = true;
    nextScript();
  };
  return me;
})();

// The worker: this same program in a Web Worker, without the game's main, answering the
// page's requests for samples and backdrops.
function soundWorker() {
  var queue = [], ready = false, framesOut = 0;
  function handle(m) {
    if (!framesOut) framesOut = Module._malloc(8);
    if (m.type === 'backdrop') {
      var px = Module._cubimora_backdrop(m.layer, m.detail, framesOut);
      var w = HEAP32[framesOut >> 2], h = HEAP32[(framesOut >> 2) + 1];
      var copy = HEAPU32.slice(px >> 2, (px >> 2) + w * h);
      postMessage({type: 'backdrop', layer: m.layer, detail: m.detail, w: w, h: h, px: copy},
                  [copy.buffer]);
    } else if (m.type === 'effects') {
      m.names.forEach(function (e) {
        var p = Module.ccall('cubimora_synth_effect', 'number', ['string', 'number', 'number'],
                             [e[1], m.rate, framesOut]);
        var n = HEAP32[framesOut >> 2];
        if (!n) return;
        var pcm = HEAP16.slice(p >> 1, (p >> 1) + 2 * n);
        postMessage({type: 'effect', id: e[0], pcm: pcm}, [pcm.buffer]);
      });
    } else if (m.type === 'open') {
      Module.ccall('cubimora_synth_open', 'number', ['number', 'string', 'number'],
                   [m.id, m.name, m.rate]);
    } else if (m.type === 'more') {
      var q = Module._cubimora_synth_next(m.id, m.frames);
      if (!q) return;
      var piece = HEAP16.slice(q >> 1, (q >> 1) + 2 * m.frames);
      postMessage({type: 'piece', id: m.id, serial: m.serial, pcm: piece}, [piece.buffer]);
    } else if (m.type === 'close') {
      Module._cubimora_synth_close(m.id);
    }
  }
  self.onmessage = function (e) {
    if (ready) handle(e.data);
    else queue.push(e.data);
  };
  Module['noInitialRun'] = true;
  Module['onRuntimeInitialized'] = function () {
    ready = true;
    queue.splice(0).forEach(handle);
  };
}

if (!Cubimora) {
  soundWorker();
} else {
// Emscripten's own code has just made Module; the page adds its choices to it.
Module['canvas'] = document.getElementById('canvas');
Module['arguments'] = [Cubimora.device, Cubimora.seed];
Module['print'] = function (t) { console.log(t); };
Module['printErr'] = function (t) { console.error(t); };
Module['postRun'] = [Cubimora.started];
}
