// The page's start-up: the device and seed from the address, the canvas fitted to the window
// at the device pixel ratio, the phone's Back through a history entry, sound at the first
// gesture, the wake lock, and the test interface window.cubimora.
var scriptUrl = typeof document !== 'undefined' && document.currentScript ?
                document.currentScript.src : 'cubimora.js';
// Pictures are painted as B, G, R, A bytes; a 2D canvas takes R, G, B, A. Whether every pixel
// is opaque comes with the copy.
function cubimoraRgba(src) {
  var rgba = new Uint8ClampedArray(src.length * 4), out = new Uint32Array(rgba.buffer);
  var all = 0xff000000;
  for (var i = 0, n = src.length; i < n; ++i) {
    var v = src[i];
    all &= v;
    out[i] = (v & 0xff00ff00) | (v >>> 16 & 255) | (v & 255) << 16;
  }
  return {rgba: rgba, opaque: all >>> 24 === 255};
}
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
  // How frames are drawn: `?draw=webgl|2d`, else WebGL unless the CPU draws it (below).
  var drawAsked = params.get('draw');
  if (drawAsked !== null && drawAsked !== 'webgl' && drawAsked !== '2d') {
    console.warn('cubimora: draw "' + drawAsked + '" is not webgl or 2d; ignored');
    drawAsked = null;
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
  // A frame is a few hundred small pictures, and each draw call costs far more than its
  // pixels (a software GL above all), so they are batched: the small pictures share one
  // atlas texture, every quad of a frame goes into one vertex buffer, and each run of quads
  // with one texture and one blend is one draw call. Large pictures (backdrops, panels) keep
  // a texture each. Picture bytes are B, G, R, A (read back in that order); a fill is the
  // atlas's white corner tinted. Coordinates arrive in logical pixels of the game's screen.
  var kAtlas = 2048, kSmallW = 256, kSmallH = 128, kVertex = 8;
  var gl = null, prog = null, u = {}, images = new Map(), atlas = null;
  // The backdrop drawn once into a texture of the canvas's size, copied pixel for pixel
  // under each box drawn again: one quad instead of every layer's (a phone's canvas holds
  // three million pixels, each costly to software WebGL).
  var copyProg = null, kept = {tex: null, fb: null, w: 0, h: 0, valid: false};
  var verts = new Float32Array(6 * kVertex * 1024), vbuf = null;
  function setUpGl() {
    gl = canvas.getContext('webgl', {alpha: false, antialias: false, depth: false,
                                     stencil: false, preserveDrawingBuffer: true});
    if (!gl) return false;
    function shader(type, src) {
      var sh = gl.createShader(type);
      gl.shaderSource(sh, src);
      gl.compileShader(sh);
      return sh;
    }
    var vertex = shader(gl.VERTEX_SHADER,
      'attribute vec2 p; attribute vec2 uv; attribute vec4 tint; uniform vec2 size;' +
      'varying vec2 t; varying vec4 c;' +
      'void main() { t = uv; c = tint;' +
      '  gl_Position = vec4(p.x / size.x * 2.0 - 1.0, 1.0 - p.y / size.y * 2.0, 0, 1); }');
    function program(fragment) {
      var pr = gl.createProgram();
      gl.attachShader(pr, vertex);
      gl.attachShader(pr, shader(gl.FRAGMENT_SHADER, fragment));
      // Both programs read the one vertex buffer: the same attribute places.
      ['p', 'uv', 'tint'].forEach(function (name, i) { gl.bindAttribLocation(pr, i, name); });
      gl.linkProgram(pr);
      return pr;
    }
    prog = program(
      'precision mediump float; varying vec2 t; varying vec4 c; uniform sampler2D s;' +
      'void main() { vec4 x = texture2D(s, t).bgra; gl_FragColor = vec4(x.rgb * c.rgb, x.a * c.a); }');
    // The kept backdrop's texel under each pixel, found from the pixel's own place (high
    // precision where there is any: a phone's mediump cannot tell 2532 rows apart).
    copyProg = program(
      '#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n' +
      'uniform sampler2D s; uniform vec2 canvas;' +
      'void main() { gl_FragColor = texture2D(s, gl_FragCoord.xy / canvas); }');
    u.copyCanvas = gl.getUniformLocation(copyProg, 'canvas');
    u.copySize = gl.getUniformLocation(copyProg, 'size');
    gl.useProgram(prog);
    u.size = gl.getUniformLocation(prog, 'size');
    vbuf = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, vbuf);
    [['p', 2, 0], ['uv', 2, 2], ['tint', 4, 4]].forEach(function (a, loc) {
      gl.enableVertexAttribArray(loc);
      gl.vertexAttribPointer(loc, a[1], gl.FLOAT, false, kVertex * 4, a[2] * 4);
    });
    gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
    atlas = {tex: makeTexture(null, kAtlas, kAtlas), shelves: [], top: 0, gen: 0};
    clearAtlas();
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
  // The atlas starts empty but for its white corner; the pictures come back as drawn.
  function clearAtlas() {
    atlas.shelves = [];
    atlas.top = 4;
    atlas.gen += 1;
    gl.bindTexture(gl.TEXTURE_2D, atlas.tex);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 4, 4, gl.RGBA, gl.UNSIGNED_BYTE,
                     new Uint8Array(64).fill(255));
  }
  // A place for a picture with a border of its own edge pixels (so that filtering at its
  // edge reads itself, as a texture of its own would); false when the atlas is full.
  function place(img) {
    var w = img.w + 2, h = img.h + 2, shelf = null;
    for (var i = 0; i < atlas.shelves.length && !shelf; ++i) {
      var s = atlas.shelves[i];
      if (s.h >= h && s.h <= h + 8 && s.x + w <= kAtlas) shelf = s;
    }
    if (!shelf) {
      if (atlas.top + h > kAtlas) return false;
      shelf = {y: atlas.top, h: h, x: 0};
      atlas.top += h;
      atlas.shelves.push(shelf);
    }
    var px = new Uint8Array(w * h * 4), src = img.bytes, row = img.w * 4;
    for (var y = 0; y < h; ++y) {
      var sy = Math.min(img.h - 1, Math.max(0, y - 1)) * row, d = y * w * 4;
      px[d] = src[sy]; px[d + 1] = src[sy + 1]; px[d + 2] = src[sy + 2]; px[d + 3] = src[sy + 3];
      px.set(src.subarray(sy, sy + row), d + 4);
      var e = d + (w - 1) * 4, l = sy + row - 4;
      px[e] = src[l]; px[e + 1] = src[l + 1]; px[e + 2] = src[l + 2]; px[e + 3] = src[l + 3];
    }
    gl.bindTexture(gl.TEXTURE_2D, atlas.tex);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, shelf.x, shelf.y, w, h, gl.RGBA, gl.UNSIGNED_BYTE, px);
    img.gen = atlas.gen;
    img.u0 = (shelf.x + 1) / kAtlas;
    img.v0 = (shelf.y + 1) / kAtlas;
    img.u1 = (shelf.x + 1 + img.w) / kAtlas;
    img.v1 = (shelf.y + 1 + img.h) / kAtlas;
    shelf.x += w;
    return true;
  }
  me.image = function (id, bytes, w, h) {
    if (flat) return flatImage(id, bytes, w, h);
    if (!gl && !setUpGl()) return;
    me.imageFree(id);
    var img = {w: w, h: h, tex: null, gen: 0};
    if (w <= kSmallW && h <= kSmallH) {
      img.bytes = bytes.slice();  // kept: the atlas may be cleared and filled again
    } else {
      img.tex = makeTexture(bytes, w, h);
      img.u0 = img.v0 = 0;
      img.u1 = img.v1 = 1;
    }
    images.set(id, img);
  };
  me.imageFree = function (id) {
    var img = images.get(id);
    if (img && img.tex && gl) gl.deleteTexture(img.tex);
    images.delete(id);
  };
  // The quads of ops [from, to), and one draw call per run that shares a texture and a blend.
  function drawOps(words, floats, from, to, x, y, k) {
    var need = (to - from) * 4 * 6 * kVertex;
    if (verts.length < need) verts = new Float32Array(need * 2);
    var n = 0, runs = [], tex = null, blend = -1;
    function quad(img, x0, y0, qw, qh, flip, r, g, b, a) {
      var u0 = img.u0, u1 = img.u1, v0 = img.v0, v1 = img.v1, t;
      if (!img.bytes && !img.tex) u1 = v1 = u0 = v0 = 2 / kAtlas;  // a fill: the white corner
      if (flip & 1) { t = u0; u0 = u1; u1 = t; }
      if (flip & 2) { t = v0; v0 = v1; v1 = t; }
      var x1 = x0 + qw, y1 = y0 + qh;
      var c = [[x0, y0, u0, v0], [x1, y0, u1, v0], [x0, y1, u0, v1],
               [x0, y1, u0, v1], [x1, y0, u1, v0], [x1, y1, u1, v1]];
      for (var j = 0; j < 6; ++j) {
        var o = (n + j) * kVertex;
        verts[o] = c[j][0]; verts[o + 1] = c[j][1]; verts[o + 2] = c[j][2]; verts[o + 3] = c[j][3];
        verts[o + 4] = r; verts[o + 5] = g; verts[o + 6] = b; verts[o + 7] = a;
      }
      n += 6;
    }
    var fill = {};
    for (var i = from; i < to; ++i) {
      var o = i * 10, head = words[o], type = head & 255, mode = head >> 8 & 255;
      var img = type === 0 ? images.get(words[o + 1]) : fill;
      if (!img) continue;
      var t = img.tex || atlas.tex;
      if (t !== tex || mode !== blend) {
        runs.push({first: n, tex: t, blend: mode});
        tex = t;
        blend = mode;
      }
      var rgb = words[o + 6];
      var r = (rgb >> 16 & 255) / 255, g = (rgb >> 8 & 255) / 255, b = (rgb & 255) / 255;
      var a = words[o + 7] / 255;
      // Whole device pixels, cut towards zero, as the software rasteriser places them.
      var ox = x + Math.floor(floats[o + 2] * k), oy = y + Math.floor(floats[o + 3] * k);
      var ow = Math.floor(floats[o + 4] * k), oh = Math.floor(floats[o + 5] * k);
      if (type === 2) {  // an outline: four thin fills inside the rectangle
        var th = Math.max(1, Math.round(k));
        ow = Math.max(ow, 1);
        oh = Math.max(oh, 1);
        quad(img, ox, oy, ow, th, 0, r, g, b, a);
        quad(img, ox, oy + oh - th, ow, th, 0, r, g, b, a);
        quad(img, ox, oy, th, oh, 0, r, g, b, a);
        quad(img, ox + ow - th, oy, th, oh, 0, r, g, b, a);
        continue;
      }
      if (type === 1) {
        ow = Math.max(ow, 1);
        oh = Math.max(oh, 1);
      }
      quad(img, ox, oy, ow, oh, head >> 16 & 3, r, g, b, a);
    }
    if (!n) return;
    gl.bufferData(gl.ARRAY_BUFFER, verts.subarray(0, n * kVertex), gl.STREAM_DRAW);
    for (var i = 0; i < runs.length; ++i) {
      var run = runs[i], end = i + 1 < runs.length ? runs[i + 1].first : n;
      if (run.blend === 0) {
        gl.disable(gl.BLEND);
      } else {
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.SRC_ALPHA, run.blend === 2 ? gl.ONE : gl.ONE_MINUS_SRC_ALPHA);
      }
      gl.bindTexture(gl.TEXTURE_2D, run.tex);
      gl.drawArrays(gl.TRIANGLES, run.first, end - run.first);
    }
  }
  // The kept backdrop: the canvas's bars and background with the backdrop's ops over them.
  function keepBackdrop(words, floats, count, cw, ch, x, y, w, h, background) {
    if (!kept.tex || kept.w !== cw || kept.h !== ch) {
      if (kept.tex) gl.deleteTexture(kept.tex);
      if (!kept.fb) kept.fb = gl.createFramebuffer();
      kept.tex = gl.createTexture();
      gl.bindTexture(gl.TEXTURE_2D, kept.tex);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
      gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, cw, ch, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.bindFramebuffer(gl.FRAMEBUFFER, kept.fb);
      gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, kept.tex, 0);
      kept.w = cw;
      kept.h = ch;
      // Where a texture cannot be drawn into, the backdrop is drawn under each box instead.
      kept.ok = gl.checkFramebufferStatus(gl.FRAMEBUFFER) === gl.FRAMEBUFFER_COMPLETE;
      gl.bindFramebuffer(gl.FRAMEBUFFER, null);  // left bound, an unusable one takes every draw
    }
    if (!kept.ok) return;
    gl.bindFramebuffer(gl.FRAMEBUFFER, kept.fb);
    paintBackdrop(words, floats, count, cw, ch, x, y, w, h, background, true);
    gl.bindFramebuffer(gl.FRAMEBUFFER, null);
  }
  function paintBackdrop(words, floats, count, cw, ch, x, y, w, h, background, bars) {
    if (bars) {
      gl.disable(gl.SCISSOR_TEST);
      gl.clearColor(0, 0, 0, 1);
      gl.clear(gl.COLOR_BUFFER_BIT);
      gl.enable(gl.SCISSOR_TEST);
      gl.scissor(x, ch - y - h, w, h);
    }
    gl.clearColor((background >> 16 & 255) / 255, (background >> 8 & 255) / 255,
                  (background & 255) / 255, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    drawOps(words, floats, 0, count, x, y, w / 416);
  }
  // The kept backdrop's pixels inside the scissor, copied one for one.
  function copyBackdrop(cw, ch) {
    verts.set([0, 0, 0, 0, 0, 0, 0, 0, cw, 0, 0, 0, 0, 0, 0, 0, 0, ch, 0, 0, 0, 0, 0, 0,
               0, ch, 0, 0, 0, 0, 0, 0, cw, 0, 0, 0, 0, 0, 0, 0, cw, ch, 0, 0, 0, 0, 0, 0]);
    gl.bufferData(gl.ARRAY_BUFFER, verts.subarray(0, 6 * kVertex), gl.STREAM_DRAW);
    gl.useProgram(copyProg);
    gl.uniform2f(u.copySize, cw, ch);
    gl.uniform2f(u.copyCanvas, cw, ch);
    gl.disable(gl.BLEND);
    gl.bindTexture(gl.TEXTURE_2D, kept.tex);
    gl.drawArrays(gl.TRIANGLES, 0, 6);
    gl.useProgram(prog);
  }
  me.draw = function (words, floats, count, backdropCount, newBackdrop, boxes, boxCount, whole,
                      x, y, w, h, background) {
    if (flat) drawFlat(words, floats, count, backdropCount, newBackdrop, boxes, boxCount, whole,
                       x, y, w, h, background);
    else if (gl || setUpGl()) drawGl(words, floats, count, backdropCount, newBackdrop, boxes,
                                     boxCount, whole, x, y, w, h, background);
    else return;
    me.frameTimes.push(performance.now());
    if (me.frameTimes.length > 4000) me.frameTimes.splice(0, 2000);
  };
  function drawGl(words, floats, count, backdropCount, newBackdrop, boxes, boxCount, whole,
                  x, y, w, h, background) {
    var cw = canvas.width, ch = canvas.height, k = w / 416;
    // Every small picture of the frame in the atlas first; when it fills up, it starts
    // afresh with this frame's (the pictures of earlier frames come back when drawn).
    for (var pass = 0; pass < 2; ++pass) {
      var full = false;
      for (var i = 0; i < count && !full; ++i) {
        var img = (words[i * 10] & 255) === 0 ? images.get(words[i * 10 + 1]) : null;
        if (!img || img.tex || img.gen === atlas.gen || place(img)) continue;
        if (pass === 0) {
          full = true;
        } else {  // more than the atlas holds in one frame: this one gets its own texture
          img.tex = makeTexture(img.bytes, img.w, img.h);
          img.u0 = img.v0 = 0;
          img.u1 = img.v1 = 1;
        }
      }
      if (!full) break;
      clearAtlas();
    }
    gl.viewport(0, 0, cw, ch);
    gl.uniform2f(u.size, cw, ch);
    if (newBackdrop || !kept.valid || kept.w !== cw || kept.h !== ch) {
      keepBackdrop(words, floats, backdropCount, cw, ch, x, y, w, h, background);
      kept.valid = kept.ok;
    }
    // Nothing is drawn outside the game's screen, nor outside the box drawn again. The box's
    // device pixels hold every pixel of its ops that changed (the damage boxes leave a
    // logical pixel to spare around each op); cut by the scissor, an op's pixels are the same
    // as drawn whole.
    gl.enable(gl.SCISSOR_TEST);
    for (var bi = 0; bi < boxCount; ++bi) {
      var b = bi * 6;
      boxPixels(boxes, b, k, x, y, w, h);
      var sx0 = box[0], sy0 = box[1], sx1 = box[2], sy1 = box[3];
      if (whole && kept.valid) {  // the bars come with the kept backdrop
        gl.scissor(0, 0, cw, ch);
      } else if (sx1 > sx0 && sy1 > sy0) {
        gl.scissor(sx0, ch - sy1, sx1 - sx0, sy1 - sy0);
      } else {
        continue;
      }
      if (kept.valid) copyBackdrop(cw, ch);
      else paintBackdrop(words, floats, backdropCount, cw, ch, x, y, w, h, background, whole);
      gl.scissor(sx0, ch - sy1, sx1 - sx0, sy1 - sy0);
      drawOps(words, floats, boxes[b + 4], boxes[b + 4] + boxes[b + 5], x, y, k);
    }
  }

  // The device pixels of the damage box at boxes[b..b+3] (logical pixels, scaled by k), within
  // the game's screen at x, y, w, h: rounded outward, so every pixel an op in it changed is
  // inside. Into `box`, which every frame reuses.
  var box = [0, 0, 0, 0];
  function boxPixels(boxes, b, k, x, y, w, h) {
    box[0] = Math.max(x, x + Math.floor(boxes[b] * k));
    box[1] = Math.max(y, y + Math.floor(boxes[b + 1] * k));
    box[2] = Math.min(x + w, x + Math.ceil(boxes[b + 2] * k));
    box[3] = Math.min(y + h, y + Math.ceil(boxes[b + 3] * k));
  }

  // ---- showing a frame on a 2D canvas, where the CPU draws WebGL ----
  // A browser without a GPU (SwiftShader, llvmpipe) composites the page in software too, and
  // then reads every changed WebGL frame back whole after its GL work (a phone's canvas holds
  // 12 MB): a 2D canvas is drawn by the CPU where it is shown, with no readback, in half the
  // time or less. The same ops in the same whole device pixels: each picture is a bitmap of
  // its own (a tinted copy made once per colour, as the shader's rgb * tint; one drawn at
  // another size made at that size), alpha is the global alpha, the additive blend is
  // 'lighter', and the kept backdrop is a canvas too.
  var flat = null;
  function setUpFlat() {
    var g = canvas.getContext('2d', {alpha: false});
    if (!g) return false;
    var kept2d = document.createElement('canvas');
    flat = {g: g, kept: kept2d, keptG: kept2d.getContext('2d', {alpha: false}), valid: false,
            k: 0, detail: 0};
    return true;
  }
  // A picture's R, G, B, A copy made by the worker, for the picture being handed in now.
  var arriving = null;
  // A canvas of w x h to make a picture on, and the picture made: an ImageBitmap where there
  // is OffscreenCanvas (drawn from faster than a canvas is).
  function offscreen(w, h) {
    var c = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(w, h) :
            document.createElement('canvas');
    c.width = w;
    c.height = h;
    return c;
  }
  function finished(c) {
    return c.transferToImageBitmap ? c.transferToImageBitmap() : c;
  }
  function pictureOf(rgba, w, h) {
    var c = offscreen(w, h);
    c.getContext('2d').putImageData(new ImageData(rgba, w, h), 0, 0);
    return finished(c);
  }
  function flatImage(id, bytes, w, h) {
    var copy = arriving && arriving.w === w && arriving.h === h ? arriving : null;
    arriving = null;
    var img = {w: w, h: h, pic: null, tints: null, opaque: false, rgba: null, raw: null,
               pending: false};
    images.set(id, img);
    // One the game's side painted (a text) comes in its own byte order; a large one is kept
    // so and turned when first needed, which for a long line of text not in view yet comes
    // between frames rather than in the frame that hands it in.
    if (!copy && w * h > 65536) img.raw = new Uint32Array(bytes.slice().buffer);
    else copy = copy || cubimoraRgba(new Uint32Array(bytes.buffer, bytes.byteOffset, w * h));
    if (copy) {
      img.rgba = copy.rgba;
      img.opaque = copy.opaque;
    }
    // A large one (a backdrop, three million pixels on a phone) is turned into a bitmap by
    // the browser off the page's thread: made here it would hold a frame up by tens of ms.
    if (!img.raw && w * h > 262144 && typeof createImageBitmap === 'function') {
      img.pending = true;
      createImageBitmap(new ImageData(img.rgba, w, h)).then(function (b) {
        img.pending = false;
        if (!img.pic) img.pic = b;
        if (img.opaque) img.rgba = null;
      }, function () { img.pending = false; });
    }
    // Its bitmap made ahead, between frames (the worker hands in hundreds of pictures at
    // the start), and at the size it is most likely drawn (its own size in the game, on this
    // canvas) rather than in the frame that first shows it, which on entering a screen of
    // many new pictures would take a frame's time and more: a soft-edged picture (see
    // stretched()), and a large opaque one (a backdrop, a screen's worth of pixels). Not one
    // left in its own byte order: the frame that hands it in draws it, at the size and in
    // the colour it needs (a line of text), or it is not in view and made when it will be.
    if (img.raw) return;
    var own = ownSize(img);
    ahead(id, img, 0xFFFFFF, own[0], own[1], 0);
  }
  function unpacked(img) {
    if (img.raw) {
      var c = cubimoraRgba(img.raw);
      img.raw = null;
      img.rgba = c.rgba;
      img.opaque = c.opaque;
    }
    return img;
  }
  // A picture's own size in the game on this canvas, where a copy is made for it at that
  // size (see sized()); 0 x 0 for none, or before the first frame tells the canvas's scale.
  function ownSize(img) {
    if (!(flat.k > 0 && flat.detail > 0) || img.raw) return [0, 0];
    var nw = Math.floor(Math.fround(img.w / flat.detail) * flat.k);
    var nh = Math.floor(Math.fround(img.h / flat.detail) * flat.k);
    if (nw === img.w && nh === img.h || nw <= 0 || nh <= 0 ||
        img.opaque && img.w * img.h <= kFilteredTwice)
      return [0, 0];
    return [nw, nh];
  }
  // A picture's bitmap, made when first needed if not yet made ahead. Soft-edged pictures
  // and those up to a quarter of a million pixels keep their bytes for tinted and stretched
  // copies; a large opaque one (a backdrop) is read back (exactly, having no alpha) if ever
  // tinted.
  function bitmap(img) {
    if (!img.pic) {
      unpacked(img);
      img.pic = pictureOf(img.rgba, img.w, img.h);
      if (img.opaque && img.w * img.h > 262144) img.rgba = null;
    }
    return img.pic;
  }
  // A few milliseconds of that work at a time, so that a burst of pictures does not hold a
  // frame up either. Pictures not in view yet wait for the rest and go one to a quiet slice:
  // one may take a frame's time alone (a long line of text coming in from the side).
  var aheadJobs = [], soonJobs = [], aheadRunning = false;
  function ahead(id, img, rgb, w, h, flip, notInView) {
    (notInView ? soonJobs : aheadJobs).push([id, img, rgb, w, h, flip]);
    if (!aheadRunning) {
      aheadRunning = true;
      setTimeout(aheadSome, 0);
    }
  }
  // False while the picture's bitmap is still on its way, or (`stepwise`) when one of the
  // steps (bytes turned, bitmap, the copy at the drawn size) was made and more are left.
  function makeAhead(j, stepwise) {
    var img = j[1];
    if (images.get(j[0]) !== img) return true;  // gone since
    if (img.pending) return false;
    if (img.raw) {
      unpacked(img);
      if (stepwise) return false;
    }
    if (!img.pic) {
      bitmap(img);
      if (stepwise && j[3]) return false;
    }
    if (j[3] && !sized(j[0], img, j[2], j[3], j[4], j[5])) tinted(img, j[2], false);
    return true;
  }
  function aheadSome(quiet) {
    var until = performance.now() + 4, waiting = [], any = false;
    while (aheadJobs.length && performance.now() < until) {
      var j = aheadJobs.shift();
      if (makeAhead(j)) any = true;
      else waiting.push(j);
    }
    if (quiet === true && !any && !aheadJobs.length && soonJobs.length) {
      if (makeAhead(soonJobs[0], true)) soonJobs.shift();
    }
    aheadJobs = aheadJobs.concat(waiting);
    aheadRunning = aheadJobs.length + soonJobs.length > 0;
    if (waiting.length < aheadJobs.length) setTimeout(aheadSome, 0);
    else if (aheadRunning) setTimeout(aheadSome, 16, true);
  }
  function pixelsOf(img) {
    var c = document.createElement('canvas');
    c.width = img.w;
    c.height = img.h;
    var g = c.getContext('2d');
    g.drawImage(bitmap(img), 0, 0);
    return g.getImageData(0, 0, img.w, img.h).data;
  }
  // A copy of a picture with each channel times its tint, rounded to the nearest (what the
  // shader's output gets); `opaque` makes every pixel's alpha whole (see stretched()).
  function tinted(img, rgb, opaque) {
    if (rgb === 0xFFFFFF && !opaque) return bitmap(img);
    if (!img.tints) img.tints = new Map();
    var key = opaque ? -1 - rgb : rgb, pic = img.tints.get(key);
    if (pic) return pic;
    var src = unpacked(img).rgba || pixelsOf(img);
    var lut = new Uint32Array(768), d = new Uint8ClampedArray(src.length);
    for (var c = 0; c < 256; ++c) {
      lut[c] = Math.round(c * (rgb >> 16 & 255) / 255);
      lut[256 + c] = Math.round(c * (rgb >> 8 & 255) / 255) << 8;
      lut[512 + c] = Math.round(c * (rgb & 255) / 255) << 16;
    }
    var from = new Uint32Array(src.buffer, src.byteOffset, src.length >> 2);
    var to = new Uint32Array(d.buffer), whole = opaque ? 0xff000000 : 0;
    for (var i = 0; i < from.length; ++i) {
      var v = from[i];
      to[i] = (whole | v & 0xff000000) | lut[v & 255] | lut[256 + (v >> 8 & 255)] |
              lut[512 + (v >> 16 & 255)];
    }
    pic = pictureOf(d, img.w, img.h);
    img.tints.set(key, pic);
    return pic;
  }
  // A picture with soft edges drawn at another size (on a phone nearly every picture: its
  // art is painted at three times, its canvas rarely holds exactly three times the game's
  // width), made at that size as WebGL's and the desktop's linear filtering give it: colour
  // and alpha filtered each on its own, then tinted. A 2D canvas filters colour weighted by
  // alpha, which lightens the soft edges (shrunk sparks, stretched buttons). A small one is
  // filtered here exactly; a larger one by the canvas, twice: an opaque copy's colour, then
  // cut to the filtered alpha (within a few steps of colour of the exact one, at a fraction
  // of its cost). Kept for the next frames by size, tint and flip, up to a budget of pixels,
  // the least recently drawn going first. Null for one larger still (the start-up logo's
  // frames, each drawn once): the canvas filters it as it does, its edges a little lighter.
  var stretchedKept = new Map(), stretchedPixels = 0, kStretchedBudget = 1 << 25;
  var kFilteredHere = 64 * 64, kFilteredTwice = 512 * 512;
  function stretched(id, img, rgb, w, h, flip) {
    if (w * h > kFilteredTwice) return null;
    var key = id + ':' + rgb + ':' + w + ':' + h + ':' + flip, e = stretchedKept.get(key);
    if (e && e.img === img) {
      stretchedKept.delete(key);  // most recent last
      stretchedKept.set(key, e);
      return e.pic;
    }
    var pic = w * h <= kFilteredHere ? filteredHere(img, rgb, w, h, flip) :
                                       filteredTwice(img, rgb, w, h, flip);
    if (e) stretchedPixels -= e.px;
    stretchedKept.set(key, {img: img, pic: pic, px: w * h});
    stretchedPixels += w * h;
    for (var it = stretchedKept.keys(); stretchedPixels > kStretchedBudget;) {
      var old = it.next().value;
      if (old === undefined || old === key) break;
      stretchedPixels -= stretchedKept.get(old).px;
      stretchedKept.delete(old);
    }
    return pic;
  }
  // Linear filtering between the four nearest pixels. Chromium's 'low' quality (the
  // default, set again by every resize of the canvas) strays from it by up to a third of the
  // step between neighbours; 'medium' is exact but for shrinking to under half, where it
  // starts from a smaller copy.
  function smooth(g) {
    g.imageSmoothingEnabled = true;
    g.imageSmoothingQuality = 'medium';
  }
  // A large opaque picture at another size, filtered by the canvas, the last size kept. Always
  // drawn through it (never filtered straight onto the canvas, which rounds a little
  // differently), so that a frame drawn in boxes shows what one drawn whole does.
  function scaled(img, w, h) {
    if (img.scaled && img.scaled.width === w && img.scaled.height === h) return img.scaled;
    var c = offscreen(w, h);
    var sg = c.getContext('2d');
    smooth(sg);
    sg.drawImage(bitmap(img), 0, 0, w, h);
    img.scaled = finished(c);
    return img.scaled;
  }
  function filteredTwice(img, rgb, w, h, flip) {
    var c = offscreen(w, h);
    var sg = c.getContext('2d');
    smooth(sg);
    sg.setTransform(flip & 1 ? -1 : 1, 0, 0, flip & 2 ? -1 : 1, flip & 1 ? w : 0, flip & 2 ? h : 0);
    // Black (a shadow) filters to black: no tinted copy to make, which for a long line of
    // text was most of the frame that first shows it.
    if (rgb === 0) {
      sg.fillStyle = '#000';
      sg.fillRect(0, 0, w, h);
    } else {
      sg.drawImage(tinted(img, rgb, true), 0, 0, w, h);
    }
    sg.globalCompositeOperation = 'destination-in';
    sg.drawImage(bitmap(img), 0, 0, w, h);
    return finished(c);
  }
  // Each channel of the four nearest pixels weighted, as linear filtering does.
  function filteredHere(img, rgb, w, h, flip) {
    var src = img.rgba || pixelsOf(img), sw = img.w, sh = img.h;
    var out = new Uint8ClampedArray(w * h * 4), fx = sw / w, fy = sh / h;
    var tr = (rgb >> 16 & 255) / 255, tg = (rgb >> 8 & 255) / 255, tb = (rgb & 255) / 255;
    // Each column's two source columns and weight, found once.
    var cols = new Float64Array(w * 3);
    for (var x = 0; x < w; ++x) {
      var u = Math.min(Math.max((x + 0.5) * fx - 0.5, 0), sw - 1), x0 = Math.floor(u);
      var x1 = Math.min(x0 + 1, sw - 1);
      if (flip & 1) { x0 = sw - 1 - x0; x1 = sw - 1 - x1; }
      cols[x * 3] = x0 * 4;
      cols[x * 3 + 1] = x1 * 4;
      cols[x * 3 + 2] = u - Math.floor(u);
    }
    for (var y = 0, o = 0; y < h; ++y) {
      var v = Math.min(Math.max((y + 0.5) * fy - 0.5, 0), sh - 1), y0 = Math.floor(v);
      var y1 = Math.min(y0 + 1, sh - 1), ty = v - y0;
      if (flip & 2) { y0 = sh - 1 - y0; y1 = sh - 1 - y1; }
      var r0 = y0 * sw * 4, r1 = y1 * sw * 4;
      for (var x = 0; x < w; ++x, o += 4) {
        var a = r0 + cols[x * 3], b = r0 + cols[x * 3 + 1], tx = cols[x * 3 + 2];
        var c = r1 + cols[x * 3], d = r1 + cols[x * 3 + 1];
        var w00 = (1 - tx) * (1 - ty), w01 = tx * (1 - ty), w10 = (1 - tx) * ty, w11 = tx * ty;
        out[o] = (src[a] * w00 + src[b] * w01 + src[c] * w10 + src[d] * w11) * tr;
        out[o + 1] = (src[a + 1] * w00 + src[b + 1] * w01 + src[c + 1] * w10 + src[d + 1] * w11) * tg;
        out[o + 2] = (src[a + 2] * w00 + src[b + 2] * w01 + src[c + 2] * w10 + src[d + 2] * w11) * tb;
        out[o + 3] = src[a + 3] * w00 + src[b + 3] * w01 + src[c + 3] * w10 + src[d + 3] * w11;
      }
    }
    return pictureOf(out, w, h);
  }
  function css(rgb) {
    return '#' + (0x1000000 | rgb).toString(16).slice(1);
  }
  // What an op drawing a picture at w x h draws from: a copy made at that size, or null where
  // the canvas draws the (tinted) picture itself at that size.
  function sized(id, img, rgb, w, h, flip) {
    if (w === img.w && h === img.h) return null;
    unpacked(img);
    if (!img.opaque) return stretched(id, img, rgb, w, h, flip);
    if (img.w * img.h > kFilteredTwice && rgb === 0xFFFFFF && !flip) return scaled(img, w, h);
    return null;
  }
  // A picture drawn where nothing of it shows yet (a line of text coming in from the side):
  // what it will need is made between frames, once, so the frame it enters does not.
  function soon(id, img, rgb, w, h, flip) {
    var key = rgb + ':' + w + ':' + h + ':' + flip;
    if (!img.soon) img.soon = new Set();
    if (img.soon.has(key)) return;
    img.soon.add(key);
    ahead(id, img, rgb, w, h, flip, true);
  }
  // Ops [from, to) onto a 2D context, whose state they leave changed (callers save first),
  // cut to the device pixels (x0, y0)-(x1, y1). The replacing blend comes only with opaque
  // fills, for which drawing over is the same.
  function flatOps(g, words, floats, from, to, x, y, k, x0, y0, x1, y1) {
    var alpha = -1, mode = -1, fill = -1;
    for (var i = from; i < to; ++i) {
      var o = i * 10, head = words[o], type = head & 255, blend = head >> 8 & 255;
      var img = type === 0 ? images.get(words[o + 1]) : null;
      if (type === 0 && !img) continue;
      var ox = x + Math.floor(floats[o + 2] * k), oy = y + Math.floor(floats[o + 3] * k);
      var ow = Math.floor(floats[o + 4] * k), oh = Math.floor(floats[o + 5] * k);
      var rgb = words[o + 6], a = words[o + 7];
      if (a !== alpha) g.globalAlpha = (alpha = a) / 255;
      if ((blend === 2) !== (mode === 2) || mode < 0) {
        g.globalCompositeOperation = blend === 2 ? 'lighter' : 'source-over';
        mode = blend;
      }
      if (type !== 0) {
        if (rgb !== fill) g.fillStyle = css(fill = rgb);
        ow = Math.max(ow, 1);
        oh = Math.max(oh, 1);
        if (type === 1) {
          g.fillRect(ox, oy, ow, oh);
        } else {  // an outline: four thin fills inside the rectangle
          var th = Math.max(1, Math.round(k));
          g.fillRect(ox, oy, ow, th);
          g.fillRect(ox, oy + oh - th, ow, th);
          g.fillRect(ox, oy, th, oh);
          g.fillRect(ox + ow - th, oy, th, oh);
        }
        continue;
      }
      if (ow <= 0 || oh <= 0) continue;
      var flip = head >> 16 & 3;
      if (ox >= x1 || oy >= y1 || ox + ow <= x0 || oy + oh <= y0) {
        soon(words[o + 1], img, rgb, ow, oh, flip);
        continue;
      }
      var made = sized(words[o + 1], img, rgb, ow, oh, flip);
      if (made) {
        g.drawImage(made, ox, oy);
      } else if (!flip) {  // an opaque picture filters alike either way
        g.drawImage(tinted(img, rgb, false), ox, oy, ow, oh);
      } else {
        g.setTransform(flip & 1 ? -1 : 1, 0, 0, flip & 2 ? -1 : 1, flip & 1 ? ox + ow : ox,
                       flip & 2 ? oy + oh : oy);
        g.drawImage(tinted(img, rgb, false), 0, 0, ow, oh);
        g.setTransform(1, 0, 0, 1, 0, 0);
      }
    }
  }
  function drawFlat(words, floats, count, backdropCount, newBackdrop, boxes, boxCount, whole,
                    x, y, w, h, background) {
    var cw = canvas.width, ch = canvas.height, k = w / 416, g = flat.g, kept2d = flat.kept;
    var detail = Module._cubimora_detail();
    if (k !== flat.k || detail !== flat.detail) {
      // The first frame, or a canvas of another size: the pictures handed in before are made
      // at their own size on it too, between frames.
      flat.k = k;
      flat.detail = detail;
      images.forEach(function (img, id) {
        var own = ownSize(img);
        if (own[0]) ahead(id, img, 0xFFFFFF, own[0], own[1], 0);
      });
    }
    if (newBackdrop || !flat.valid || kept2d.width !== cw || kept2d.height !== ch) {
      if (kept2d.width !== cw || kept2d.height !== ch) {
        kept2d.width = cw;
        kept2d.height = ch;
      }
      var kg = flat.keptG;
      kg.save();
      smooth(kg);
      kg.fillStyle = '#000';
      kg.fillRect(0, 0, cw, ch);
      kg.beginPath();
      kg.rect(x, y, w, h);
      kg.clip();
      kg.fillStyle = css(background);
      kg.fillRect(x, y, w, h);
      flatOps(kg, words, floats, 0, backdropCount, x, y, k, x, y, x + w, y + h);
      kg.restore();
      flat.valid = true;
    }
    for (var bi = 0; bi < boxCount; ++bi) {
      var b = bi * 6;
      boxPixels(boxes, b, k, x, y, w, h);
      var sx0 = box[0], sy0 = box[1], sx1 = box[2], sy1 = box[3];
      if (!whole && (sx1 <= sx0 || sy1 <= sy0)) continue;
      g.save();
      g.imageSmoothingEnabled = false;  // the kept backdrop, pixel for pixel
      if (whole) g.drawImage(kept2d, 0, 0);  // the bars come with it
      else g.drawImage(kept2d, sx0, sy0, sx1 - sx0, sy1 - sy0, sx0, sy0, sx1 - sx0, sy1 - sy0);
      smooth(g);
      g.beginPath();
      g.rect(sx0, sy0, sx1 - sx0, sy1 - sy0);
      g.clip();
      flatOps(g, words, floats, boxes[b + 4], boxes[b + 4] + boxes[b + 5], x, y, k, sx0, sy0, sx1,
              sy1);
      g.restore();
    }
  }

  // What draws WebGL: a name with "SwiftShader", "llvmpipe" and the like is the CPU. Asked
  // of a canvas of its own, since a canvas keeps the first kind of context it gives.
  function glRenderer() {
    try {
      var t = document.createElement('canvas').getContext('webgl');
      if (!t) return '';
      var info = t.getExtension('WEBGL_debug_renderer_info');
      var name = String(t.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : t.RENDERER));
      var lose = t.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return name;
    } catch (e) {
      return '';
    }
  }
  me.renderer = glRenderer();
  var cpuGl = /swiftshader|llvmpipe|softpipe|software|basic render/i.test(me.renderer);
  // The context (and for WebGL its shaders) is made while the program still loads.
  var want2d = drawAsked ? drawAsked === '2d' : cpuGl || !me.renderer;
  if ((want2d || !setUpGl()) && !setUpFlat()) {
    console.log('cubimora: this browser has neither WebGL nor a 2D canvas; nothing is drawn');
  }
  me.drawing = flat ? '2d' : gl ? 'webgl' : 'none';
  if (flat) console.log('cubimora: frames drawn on a 2D canvas (WebGL here: ' +
                        (me.renderer || 'none') + ')');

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
  // The worker: this same program, making sound and painting the art off the page's thread.
  // It starts loading at once, beside the page's own copy, so that its art comes early.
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
  startWorker();
  me.backdropWanted = function (layer, detail) {
    if (!startWorker()) return false;
    synth.postMessage({type: 'backdrop', layer: layer, detail: detail, rgba: !!flat});
    return true;
  };
  // The sprite art: what a frame lacks first, the rest ahead of need.
  me.art = {wanted: 0, ahead: 0, adopted: 0, backdrops: 0};
  me.spriteWanted = function (sprite, frame, bare, detail) {
    me.art.wanted += 1;
    synth.postMessage({type: 'sprite', sprite: sprite, frame: frame, bare: bare, detail: detail,
                       rgba: !!flat});
  };
  me.spritesAhead = function (jobs, detail) {
    me.art.ahead += jobs.length / 3;
    synth.postMessage({type: 'ahead', jobs: jobs, detail: detail, rgba: !!flat}, [jobs.buffer]);
  };
  function adopt(m, call) {
    var p = Module._malloc(m.px.byteLength);
    HEAPU8.set(new Uint8Array(m.px.buffer), p);
    call(p);
    Module._free(p);
  }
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
    // A 2D page's pictures come with the worker's R, G, B, A copy: swapping the bytes here
    // would take milliseconds of a frame for every large sprite frame handed in.
    if ((m.type === 'backdrop' || m.type === 'sprite') && m.rgba && m.rgbaPx)
      arriving = {rgba: new Uint8ClampedArray(m.rgbaPx), opaque: m.opaque, w: m.w, h: m.h};
    if (m.type === 'backdrop') {
      me.art.backdrops += 1;
      adopt(m, function (p) { Module._cubimora_adopt_backdrop(m.layer, m.detail, p, m.w, m.h); });
      arriving = null;
    } else if (m.type === 'sprite') {
      me.art.adopted += 1;
      adopt(m, function (p) {
        Module._cubimora_adopt_sprite(m.sprite, m.frame, m.bare ? 1 : 0, m.detail, p, m.w, m.h);
      });
      arriving = null;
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
  me.runFrames = function (n) { return Module._cubimora_run_frames(n); };
  me.started = function () {
    started = true;
    nextScript();
  };
  return me;
})();

// The worker: this same program in a Web Worker, without the game's main, answering the
// page's requests for samples and art. Sound is answered at once; the art (each picture
// takes a few milliseconds to a frame or more) is painted one picture per task, so sound
// asked for meanwhile waits for one picture at most: what a frame lacks first, then the
// rest ahead of need, only at the detail asked for last.
function soundWorker() {
  var queue = [], ready = false, framesOut = 0;
  var now = [], later = [], done = new Set(), detail = 0, busy = false;
  var tick = new MessageChannel();
  function atDetail(d) {
    if (d === detail) return;
    detail = d;
    done.clear();
    now = now.filter(function (j) { return j.detail === d; });
    later = [];
  }
  function paintNext() {
    busy = false;
    var j = now.shift() || later.shift();
    if (!j) return;
    var key = j.type === 'backdrop' ? 'b' + j.layer : j.sprite + '/' + j.frame + (j.bare ? 'b' : '');
    if (j.detail === detail && !done.has(key)) {
      done.add(key);
      var px = j.type === 'backdrop' ?
               Module._cubimora_backdrop(j.layer, j.detail, framesOut) :
               Module._cubimora_sprite(j.sprite, j.frame, j.bare ? 1 : 0, j.detail, framesOut);
      var w = HEAP32[framesOut >> 2], h = HEAP32[(framesOut >> 2) + 1];
      var copy = HEAPU32.slice(px >> 2, (px >> 2) + w * h);
      j.w = w;
      j.h = h;
      j.px = copy;
      var moved = [copy.buffer];
      if (j.rgba) {  // a 2D canvas's copy too, made here rather than on the page's thread
        var c = cubimoraRgba(copy);
        j.rgbaPx = c.rgba.buffer;
        j.opaque = c.opaque;
        moved.push(j.rgbaPx);
      }
      postMessage(j, moved);
    }
    paintSoon();
  }
  function paintSoon() {
    if (busy || (!now.length && !later.length)) return;
    busy = true;
    tick.port2.postMessage(0);
  }
  tick.port1.onmessage = paintNext;
  function handle(m) {
    if (!framesOut) framesOut = Module._malloc(8);
    if (m.type === 'backdrop' || m.type === 'sprite') {
      atDetail(m.detail);
      now.push(m);
      paintSoon();
    } else if (m.type === 'ahead') {
      atDetail(m.detail);
      for (var i = 0; i + 2 < m.jobs.length; i += 3)
        later.push({type: 'sprite', sprite: m.jobs[i], frame: m.jobs[i + 1], bare: !!m.jobs[i + 2],
                    detail: m.detail, rgba: m.rgba});
      paintSoon();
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
