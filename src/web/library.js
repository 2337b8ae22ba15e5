// The few browser calls the game's C++ side makes: storage, vibration, the wake lock, showing
// a frame on the canvas, Web Audio, and handing a test script's result back to the page.
mergeInto(LibraryManager.library, {
  // ---- saves: one localStorage entry per file; bytes kept as the char codes 0-255 ----
  js_store_get__deps: ['malloc'],
  js_store_get: function (key, lenOut) {
    var v = null;
    try {
      v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
      return 0;
    }
    if (v === null) return 0;
    var n = v.length;
    var p = _malloc(n + 1);
    for (var i = 0; i < n; ++i) HEAPU8[p + i] = v.charCodeAt(i) & 255;
    HEAPU8[p + n] = 0;
    HEAP32[lenOut >> 2] = n;
    return p;
  },
  // 1 when stored; 0 with the browser's reason copied into why (storage refused, quota full).
  js_store_set: function (key, data, len, why, whyLen) {
    var s = '';
    for (var i = 0; i < len; i += 8192) {
      s += String.fromCharCode.apply(null, HEAPU8.subarray(data + i, data + Math.min(len, i + 8192)));
    }
    try {
      window.localStorage.setItem(UTF8ToString(key), s);
      return 1;
    } catch (e) {
      stringToUTF8(String((e && e.name) || e), why, whyLen);
      return 0;
    }
  },
  // 1 when the browser keeps what is stored; 0 with its reason in why (private mode, quota).
  js_store_probe: function (why, whyLen) {
    try {
      window.localStorage.setItem('cubimora/.probe', '1');
      window.localStorage.removeItem('cubimora/.probe');
      return 1;
    } catch (e) {
      stringToUTF8(String((e && e.name) || e), why, whyLen);
      return 0;
    }
  },
  js_store_remove: function (key) {
    try {
      window.localStorage.removeItem(UTF8ToString(key));
      return 1;
    } catch (e) {
      return 0;
    }
  },

  // ---- device ----
  js_vibrate: function (ms) {
    if (typeof navigator.vibrate === 'function') {
      try {
        navigator.vibrate(ms);
      } catch (e) {}
    }
  },
  js_keep_awake: function (on) {
    Cubimora.keepAwake(!!on);
  },

  // ---- the picture ----
  // The canvas's backing store in device pixels (re-fitted to its box when that changed).
  js_canvas_size: function (w, h) {
    var s = Cubimora.fitCanvas();
    HEAP32[w >> 2] = s[0];
    HEAP32[h >> 2] = s[1];
  },
  // A picture of the compositor (ARGB words) that later operations draw by its id.
  js_image: function (id, argb, w, h) {
    Cubimora.image(id >>> 0, HEAPU8.subarray(argb, argb + w * h * 4), w, h);
  },
  js_image_free: function (id) {
    Cubimora.imageFree(id >>> 0);
  },
  // One frame: `count` operations of 10 words each, the game's screen at (x, y) w x h of
  // the canvas in its background colour (0xRRGGBB). The first `backdropCount` draw the
  // backdrop, which the page keeps (drawn again when `newBackdrop`); the screen is drawn
  // again inside `boxCount` boxes of 6 words (x0, y0, x1, y1 in logical pixels, first op,
  // op count), or the whole canvas with black bars around the screen when `whole`.
  js_draw: function (ops, count, backdropCount, newBackdrop, boxes, boxCount, whole, x, y, w, h,
                     background) {
    Cubimora.draw(HEAPU32.subarray(ops >> 2, (ops >> 2) + count * 10),
                  HEAPF32.subarray(ops >> 2, (ops >> 2) + count * 10), count, backdropCount,
                  !!newBackdrop, HEAP32.subarray(boxes >> 2, (boxes >> 2) + boxCount * 6),
                  boxCount, !!whole, x, y, w, h, background);
  },
  // Asks the worker for a backdrop layer at this detail; 0 where there is no worker.
  js_backdrop_wanted: function (layer, detail) {
    return Cubimora.backdropWanted(layer, detail) ? 1 : 0;
  },
  // Asks the worker for a sprite frame a frame lacks (before anything else it paints).
  js_sprite_wanted: function (sprite, frame, bare, detail) {
    Cubimora.spriteWanted(sprite, frame, !!bare, detail);
  },
  // Hands the worker `count` sprite frames (sprite, frame, bare) to paint ahead of need.
  js_sprites_ahead: function (jobs, count, detail) {
    Cubimora.spritesAhead(HEAP32.slice(jobs >> 2, (jobs >> 2) + 3 * count), detail);
  },
  js_first_frame: function () {
    Cubimora.firstFrame();
  },

  // ---- sound: the page's worker makes the samples, Web Audio plays them ----
  js_audio_catalog: function (id, name, music) {
    Cubimora.audioCatalog(id, UTF8ToString(name), !!music);
  },
  js_audio_play: function (id) {
    Cubimora.audioPlay(id);
  },
  js_audio_stop: function (id) {
    Cubimora.audioStop(id);
  },
  js_music_start: function (id) {
    Cubimora.musicStart(id);
  },

  // ---- the test interface ----
  js_script_done: function (status, out, err) {
    Cubimora.scriptDone(status, UTF8ToString(out), UTF8ToString(err));
  },
  // ---- leaving ----
  js_game_quit: function () {
    Cubimora.gameQuit();
  },
});
