// The browser tests: the built site served on 127.0.0.1, played in headless Chromium with
// real mouse, keyboard and touch input. The scripting interface only sets scenes up and reads
// the game's state back. `node tests/web/run.mjs BUILD_DIR [NAME_FILTER]`.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { serve } from './serve.mjs';
import { launch, openPage, load } from './browser.mjs';

const build = process.argv[2] || 'build-web';
const only = process.argv[3] || '';
const site = path.join(build, 'site');
const sim = path.join(build, 'cubimora-sim.js');
for (const f of [path.join(site, 'index.html'), sim]) {
  if (!fs.existsSync(f)) {
    console.error(`web tests: ${f} is missing; build it with make web`);
    process.exit(2);
  }
}

// ---- helpers ----

function check(ok, what) {
  if (!ok) throw new Error(what);
}

async function script(page, text) {
  return page.evaluate((t) => window.cubimora.script(t), text);
}

// Values printed by `print a b ...`, by name.
async function probe(page, ...names) {
  const out = await script(page, `print ${names.join(' ')}`);
  const got = {};
  for (const line of out.trim().split('\n')) {
    const at = line.indexOf(' ');
    got[line.slice(0, at)] = line.slice(at + 1);
  }
  return got;
}

// Runs a script from the page's very first frame, as cubimora-sim runs one after `start`:
// it is handed to window.cubimora the moment the page makes it.
async function scriptAtLoad(page, text) {
  await page.evaluateOnNewDocument((t) => {
    Object.defineProperty(window, 'cubimora', {
      configurable: true,
      set(api) {
        Object.defineProperty(window, 'cubimora', { value: api, writable: true, configurable: true });
        window.atLoad = api.script(t);
      },
    });
  }, text);
}

// cubimora-sim (the WebAssembly build of the same core, run by Node) on a script.
function runSim(text) {
  const file = path.join(build, 'web-test.sim');
  fs.writeFileSync(file, text);
  try {
    return execFileSync(process.execPath, [sim, file], { encoding: 'utf8' });
  } finally {
    fs.rmSync(file, { force: true });
  }
}

// A logical point of the game's 416 x 672 screen in the page's CSS pixels.
async function cssPoint(page, x, y) {
  const v = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const s = Math.min(v.w / 416, v.h / 672);
  return { x: (v.w - 416 * s) / 2 + x * s, y: (v.h - 672 * s) / 2 + y * s };
}

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Lets a slide run to its end: the block's x and y once it is at rest.
async function settle(page, kind) {
  for (let i = 0; i < 40; ++i) {
    const got = await probe(page, `${kind}.speed`, `${kind}.x`, `${kind}.y`);
    if (got[`${kind}.speed`] === '0' && i > 0) return { x: got[`${kind}.x`], y: got[`${kind}.y`] };
    await script(page, 'frames 5');
  }
  throw new Error(`${kind} never came to rest`);
}

// A real drag with the left button, in steps a few frames apart.
async function mouseSwipe(page, from, to) {
  const a = await cssPoint(page, from[0], from[1]), b = await cssPoint(page, to[0], to[1]);
  await page.mouse.move(a.x, a.y);
  await page.mouse.down();
  await pause(70);
  await page.mouse.move(b.x, b.y, { steps: 6 });
  await pause(70);
  await page.mouse.up();
}

// Touches through the DevTools protocol (puppeteer's tap() is too slow for a double tap).
async function touch(page, type, points, timestamp = undefined) {
  page.cdp_ = page.cdp_ || await page.createCDPSession();
  await page.cdp_.send('Input.dispatchTouchEvent', { type, touchPoints: points, timestamp });
}

// A tap at `at` seconds since the epoch (the events carry that time, so a busy machine
// delivering them late does not stretch the player's timing).
async function tap(page, p, at = Date.now() / 1000) {
  await touch(page, 'touchStart', [{ x: p.x, y: p.y, id: 1 }], at);
  await touch(page, 'touchEnd', [], at + 0.04);
}

// Gives the page canvasImage(): what the canvas shows, as ImageData read through a 2D copy.
async function withCanvasImage(page) {
  await page.evaluate(() => {
    window.canvasImage ??= () => {
      const src = document.getElementById('canvas');
      const c = document.createElement('canvas');
      c.width = src.width;
      c.height = src.height;
      const g = c.getContext('2d');
      g.drawImage(src, 0, 0);
      return g.getImageData(0, 0, c.width, c.height);
    };
  });
}

// Pixel statistics of what the canvas shows: distinct colours and the share not black.
async function canvasPixels(page) {
  await withCanvasImage(page);
  return page.evaluate(() => {
    const c = canvasImage();
    const d = c.data;
    const colours = new Set();
    let lit = 0;
    for (let i = 0; i < d.length; i += 16) {
      colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
      if (d[i] + d[i + 1] + d[i + 2] > 30) ++lit;
    }
    return { colours: colours.size, lit: lit / (d.length / 16), w: c.width, h: c.height };
  });
}

// A board of the play screen with only the given blocks (and nothing else that moves).
async function board(page, spawns) {
  await script(page, ['goto room1Maingame', 'frames 2', 'clear',
    ...spawns.map((s) => `spawn ${s}`), 'frames 1'].join('\n'));
}

const DESKTOP = '?seed=7&device=desktop';
const PHONE = { width: 390, height: 844, scale: 3, touch: true, mobile: true };

// ---- the tests ----

const tests = [];
const test = (name, fn) => tests.push({ name, fn });

test('the page loads without console errors and its first frame is not blank', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  const px = await canvasPixels(page);
  check(px.colours >= 8 && px.lit > 0.02, `first frame looks blank: ${JSON.stringify(px)}`);
  await script(page, 'frames 20');
  check(page.errors.length === 0, `console errors: ${page.errors.join(' | ')}`);
  // After the first frame the worker paints the sprite art, every small sprite ahead of need.
  let art = {};
  for (let i = 0; i < 100; ++i) {
    art = await page.evaluate(() => Cubimora.art);
    if (art.ahead > 0 && art.adopted >= art.ahead) break;
    await pause(100);
  }
  check(art.ahead > 100 && art.adopted >= art.ahead, `art from the worker: ${JSON.stringify(art)}`);
  return page;
});

test('a real click on Play reaches the game screen', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await script(page, 'goto main_menu\nframes 3');
  const p = await cssPoint(page, 208, 172);
  await page.mouse.click(p.x, p.y);
  const got = await script(page, 'frames 5\nprint screen');
  check(got.includes('screen "room1Maingame"'), `after the click: ${got}`);
  return page;
});

test('a real swipe moves a block the right way and as far as it should', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_endblock 160 576']);
  await mouseSwipe(page, [75, 300], [200, 305]);
  let got = await settle(page, 'obj_redblock');
  check(got.x === '352' && got.y === '288', `swiped right: ${JSON.stringify(got)}`);
  // Down from there: it stops on top of the block at the bottom row.
  await board(page, ['obj_redblock 160 160', 'obj_endblock 160 576']);
  await mouseSwipe(page, [170, 170], [175, 320]);
  got = await settle(page, 'obj_redblock');
  check(got.x === '160' && got.y === '544', `swiped down: ${JSON.stringify(got)}`);
  return page;
});

test('a real right-click on the end of a line of three removes it, with no browser menu', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await board(page, ['obj_yellowblock 64 64', 'obj_yellowblock 96 64', 'obj_yellowblock 128 64',
    'obj_greenblock 64 160', 'obj_greenblock 96 160']);
  await page.evaluate(() => {
    window.menuShown = 0;
    window.addEventListener('contextmenu', (e) => { if (!e.defaultPrevented) ++window.menuShown; });
  });
  const p = await cssPoint(page, 70, 70);
  await page.mouse.click(p.x, p.y, { button: 'right' });
  const got = await probe(page, 'count:obj_yellowblock', 'count:obj_greenblock');
  await script(page, 'frames 3');
  const after = await probe(page, 'count:obj_yellowblock', 'count:obj_greenblock');
  check(after['count:obj_yellowblock'] === '0' && after['count:obj_greenblock'] === '2',
    `after the right-click: ${JSON.stringify(after)} (before ${JSON.stringify(got)})`);
  check(await page.evaluate(() => window.menuShown) === 0, 'the browser menu would open');
  return page;
});

test('Escape opens the in-game menu', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await script(page, 'goto room1Maingame\nframes 5');
  await page.keyboard.press('Escape');
  const got = await script(page, 'frames 3\nprint drawinfoonexit screen');
  check(got.includes('drawinfoonexit 1') && got.includes('"room1Maingame"'), `after Escape: ${got}`);
  return page;
});

test('the keyboard plays: arrows to Play with the highlight drawn, Enter, Tab and Shift+arrow swipe', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await script(page, 'goto main_menu\nframes 3');
  const key = async (name, shift = false) => {
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(name);
    if (shift) await page.keyboard.up('Shift');
    await script(page, 'frames 2');
  };
  // The white ring just outside the Play button (its box: 104..312 x 148..196).
  await withCanvasImage(page);
  const ring = async () => page.evaluate((p) => {
    const c = canvasImage();
    const i = (Math.floor(p.y) * c.width + Math.floor(p.x)) * 4;
    const d = c.data;
    return d[i] === 255 && d[i + 1] === 255 && d[i + 2] === 255;
  }, await cssPoint(page, 102, 172));
  check(!(await ring()), 'a ring round Play before any key');
  await key('ArrowDown');  // the first key only shows the highlight
  let got = await probe(page, 'focus');
  check(got.focus === '"objmenuredtrigger"', `after the first key: ${got.focus}`);
  await key('ArrowDown');
  got = await probe(page, 'focus');
  check(got.focus === '"obj_Newgame"' && await ring(), `after Down: ${got.focus}`);
  await key('Enter');
  got = await probe(page, 'screen');
  check(got.screen === '"room1Maingame"', `after Enter: ${got.screen}`);
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_endblock 160 576']);
  await key('Tab');  // the next block in reading order: the only one
  got = await probe(page, 'cursor:col', 'cursor:row');
  check(got['cursor:col'] === '2' && got['cursor:row'] === '9', `cursor: ${JSON.stringify(got)}`);
  await key('ArrowRight', true);
  got = await settle(page, 'obj_redblock');
  check(got.x === '352' && got.y === '288', `Shift+Right: ${JSON.stringify(got)}`);
  return page;
});

// Real keys pressed one at a time, each followed by a few frames and the printed values, and
// the same keys as cubimora-sim's `key` lines from the same scene: the two transcripts agree.
const SIM_KEY = { ArrowLeft: 'left', ArrowRight: 'right', ArrowUp: 'up', ArrowDown: 'down',
  Enter: 'enter', Escape: 'escape', Tab: 'tab' };
async function keysBeside(page, scene, keys, names) {
  const frames = 'frames 3';
  const shown = `print ${names.join(' ')}`;
  let got = '';
  for (const k of keys) {
    await page.keyboard.press(k);
    got += `${k}\n${await script(page, `${frames}\n${shown}`)}`;
  }
  const lines = runSim(`seed 7\ndevice desktop\nstart\n${scene}\n` +
    keys.map((k) => `key ${SIM_KEY[k]}\n${frames}\n${shown}\n`).join('')).split('\n');
  let want = '';
  keys.forEach((k, i) => {
    want += `${k}\n${lines.slice(i * names.length, (i + 1) * names.length).join('\n')}\n`;
  });
  return { got, want };
}

test('real arrows, Enter and Escape move the cursor and the highlight and remove lines as cubimora-sim\'s keys do', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  // The board: Tab to the first yellow, down to the pair of greens (Enter on them removes
  // nothing), then up and right to the end of the yellow line (Enter takes it away).
  const spawns = ['obj_yellowblock 64 64', 'obj_yellowblock 96 64', 'obj_yellowblock 128 64',
    'obj_greenblock 64 160', 'obj_greenblock 96 160'];
  await board(page, spawns);
  let { got, want } = await keysBeside(page,
    ['goto room1Maingame', 'frames 2', 'clear', ...spawns.map((s) => `spawn ${s}`), 'frames 1'].join('\n'),
    ['Tab', 'Tab', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowRight', 'Enter', 'ArrowUp', 'ArrowUp',
      'ArrowUp', 'ArrowRight', 'Enter'],
    ['cursor:col', 'cursor:row', 'count:obj_yellowblock', 'count:obj_greenblock']);
  check(got === want, `the page's keys and cubimora-sim's differ:\n${got}\n---\n${want}`);
  check(/Enter\ncursor:col 3\ncursor:row 5\ncount:obj_yellowblock 3\ncount:obj_greenblock 2\n/.test(got) &&
    /Enter\ncursor:col 4\ncursor:row 2\ncount:obj_yellowblock 0\ncount:obj_greenblock 2\n$/.test(got),
    `Enter on the greens, then on the yellow line's end:\n${got}`);
  // The main menu: down to Options, Enter opens it, Escape comes back. A mouse movement
  // hides the highlight first, so the first key only shows it again.
  await script(page, 'goto main_menu\nframes 3');
  const m = await cssPoint(page, 10, 10);
  await page.mouse.move(m.x, m.y);
  ({ got, want } = await keysBeside(page, 'goto main_menu\nframes 3\nmove 10 10\nframes 1',
    ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Enter', 'Escape'], ['screen', 'focus']));
  check(got === want, `the page's keys and cubimora-sim's differ:\n${got}\n---\n${want}`);
  check(/ArrowDown\nscreen "main_menu"\nfocus "objoptions"\nEnter\nscreen "options"\n.*\nEscape\nscreen "main_menu"\n/.test(got),
    `Options by keys and back:\n${got}`);
  return page;
});

// A controller of the standard layout as the Gamepad API shows it, which the test holds
// buttons of (headless Chromium has no controllers of its own).
async function withTestPad(page) {
  await page.evaluateOnNewDocument(() => {
    window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true,
      mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
    Navigator.prototype.getGamepads = () => [window.testPad, null, null, null];
  });
}
const PAD = { a: 0, b: 1, x: 2, start: 9, up: 12, down: 13, left: 14, right: 15 };
async function padHold(page, names, held) {
  await page.evaluate((ids, on) => {
    for (const i of ids) window.testPad.buttons[i] = { pressed: on, touched: on, value: on ? 1 : 0 };
    window.testPad.timestamp += 1;
  }, names.map((n) => PAD[n]), held);
  await script(page, 'frames 2');
}
async function padPress(page, name) {
  await padHold(page, [name], true);
  await padHold(page, [name], false);
}

test('a controller through the Gamepad API: the d-pad and A to Play, Start and B, an A+d-pad swipe', async (b, url) => {
  const page = await openPage(b);
  await withTestPad(page);
  await load(page, url, DESKTOP);
  await script(page, 'goto main_menu\nframes 3');
  const steps = ['down', 'down', 'a', 'start', 'b'];
  const names = 'print screen focus drawinfoonexit';
  let got = '';
  for (const [i, k] of steps.entries()) {
    await padPress(page, k);
    // Play's screen gets time to set its board up before Start, as in the script below.
    got += `${k}\n${await script(page, `frames ${i === 2 ? 20 : 3}\n${names}`)}`;
  }
  const lines = runSim(`seed 7\ndevice desktop\nstart\ngoto main_menu\nframes 3\n` +
    steps.map((k, i) => `pad ${k}\nframes ${i === 2 ? 24 : 7}\n${names}\n`).join('')).split('\n');
  const want = steps.map((k, i) => `${k}\n${lines.slice(i * 3, i * 3 + 3).join('\n')}\n`).join('');
  check(got === want, `the page's controller and cubimora-sim's differ:\n${got}\n---\n${want}`);
  check(/start\nscreen "room1Maingame"\nfocus "obj_exit_menu"\ndrawinfoonexit 1\nb\n.*\n.*\ndrawinfoonexit 0\n$/.test(got),
    `Start opens the in-game menu and B closes it:\n${got}`);
  // The cursor walked by the d-pad to a red block, which A held with the d-pad right swipes.
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_endblock 160 576']);
  for (let i = 0; i < 40; ++i) {
    const c = await probe(page, 'cursor:col', 'cursor:row');
    const col = Number(c['cursor:col']), row = Number(c['cursor:row']);
    if (col === 2 && row === 9) break;
    await padPress(page, col < 2 ? 'right' : col > 2 ? 'left' : row < 9 ? 'down' : 'up');
  }
  await padHold(page, ['a'], true);
  await padPress(page, 'right');
  await padHold(page, ['a'], false);
  const at = await settle(page, 'obj_redblock');
  check(at.x === '352' && at.y === '288', `A with the d-pad right: ${JSON.stringify(at)}`);
  check(page.log.filter((l) => l === 'log: cubimora: controller Test pad (STANDARD GAMEPAD)').length === 1,
    `the controller named once on the console: ${page.log.join(' | ')}`);
  return page;
});

test('the manifest names PNG icons of 192 and 512 pixels, and the site has them', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  const icons = await page.evaluate(async () => {
    const m = await (await fetch('manifest.webmanifest')).json();
    return Promise.all(m.icons.map(async (i) => {
      const r = await fetch(i.src);
      const d = new DataView(await r.arrayBuffer());
      // A PNG: its signature, then the width and height of its header chunk.
      const png = d.byteLength > 24 && d.getUint32(0) === 0x89504e47 && d.getUint32(12) === 0x49484452;
      return { src: i.src, sizes: i.sizes, type: r.headers.get('content-type'), png,
        w: png ? d.getUint32(16) : 0, h: png ? d.getUint32(20) : 0 };
    }));
  });
  for (const size of [192, 512]) {
    const i = icons.find((x) => x.sizes === `${size}x${size}`);
    check(i && i.png && i.w === size && i.h === size && i.type === 'image/png',
      `the ${size} icon: ${JSON.stringify(i || icons)}`);
  }
  return page;
});

test('a phone (390x844, scale 3, touch): crisp canvas, double tap removes a line, one tap does not', async (b, url) => {
  const page = await openPage(b, PHONE);
  await load(page, url, '?seed=7');
  const dev = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { device: Cubimora.device, w: c.width, h: c.height, cw: c.clientWidth,
      ch: c.clientHeight, dpr: devicePixelRatio };
  });
  check(dev.device === 'android', `a touch-first browser gets the phone rules: ${dev.device}`);
  check(dev.dpr === 3 && dev.w === dev.cw * 3 && dev.h === dev.ch * 3,
    `backing store ${dev.w}x${dev.h} for ${dev.cw}x${dev.ch} CSS px at ${dev.dpr}`);
  check(await page.evaluate(() => Cubimora.detail()) === 3, 'pictures not painted at 3x');
  await board(page, ['obj_yellowblock 64 64', 'obj_yellowblock 96 64', 'obj_yellowblock 128 64']);
  const end = await cssPoint(page, 70, 70);
  await tap(page, end);
  let got = await script(page, 'frames 12\nprint count:obj_yellowblock');
  check(got.includes('count:obj_yellowblock 3'), `one tap removed something: ${got}`);
  await pause(400);  // beyond the double tap's window
  const now = Date.now() / 1000;
  await tap(page, end, now);
  await tap(page, { x: end.x + 1, y: end.y + 1 }, now + 0.12);
  got = await script(page, 'frames 3\nprint count:obj_yellowblock');
  check(got.includes('count:obj_yellowblock 0'), `the double tap left: ${got}`);
  const px = await canvasPixels(page);
  check(px.w === 1170 && px.colours >= 8, `phone picture: ${JSON.stringify(px)}`);
  return page;
});

test('a phone: a touch drag swipes, and the Back gesture opens the in-game menu', async (b, url) => {
  const page = await openPage(b, PHONE);
  await load(page, url, '?seed=7&device=android');
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_endblock 160 576']);
  const a = await cssPoint(page, 75, 300), z = await cssPoint(page, 220, 305);
  await touch(page, 'touchStart', [{ x: a.x, y: a.y, id: 1 }]);
  await pause(70);
  for (let i = 1; i <= 5; ++i) {
    await touch(page, 'touchMove', [{ x: a.x + (z.x - a.x) * i / 5, y: a.y + (z.y - a.y) * i / 5, id: 1 }]);
    await pause(15);
  }
  await pause(50);
  await touch(page, 'touchEnd', []);
  let got = await settle(page, 'obj_redblock');
  check(got.x === '352', `touch swipe: ${JSON.stringify(got)}`);
  await script(page, 'goto room1Maingame\nframes 5');
  const before = page.url();
  await page.goBack();
  got = await script(page, 'frames 3\nprint drawinfoonexit');
  check(got.includes('drawinfoonexit 1'), `after Back: ${got}`);
  check(page.url() === before, `Back left the page for ${page.url()}`);
  return page;
});

// The page's display frames behind a latch: once `clock.holdAfter` frames have been drawn
// only in part (boxes, since the last whole one) it stops passing frames on, and
// `clock.step()` then gives one more at the same moment, so no game time passes.
async function latchedFrames(page) {
  await page.evaluateOnNewDocument(() => {
    const raf = window.requestAnimationFrame.bind(window);
    let queued = [], last = 0;
    const clock = window.clock = { held: false, holdAfter: 0, sinceWhole: 0, wholes: 0 };
    window.requestAnimationFrame = (cb) => { queued.push(cb); return queued.length; };
    const run = (t) => { const q = queued; queued = []; for (const cb of q) cb(t); };
    clock.step = () => run(last);
    const tick = (t) => {
      if (!clock.held) { last = t; run(t); }
      raf(tick);
    };
    raf(tick);
    const watch = setInterval(() => {
      if (!window.Cubimora || !Cubimora.draw) return;
      clearInterval(watch);
      const draw = Cubimora.draw;
      Cubimora.draw = function (...args) {
        draw.apply(this, args);
        const whole = args[7];
        clock.sinceWhole = whole ? 0 : clock.sinceWhole + 1;
        clock.wholes += whole ? 1 : 0;
        if (clock.holdAfter && clock.sinceWhole >= clock.holdAfter) clock.held = true;
      };
    }, 0);
  });
}

// The canvas's pixels, kept in the page as window[name] (32-bit words, row by row).
async function canvasCopy(page, name) {
  await withCanvasImage(page);
  return page.evaluate((n) => {
    window[n] = new Uint32Array(canvasImage().data.buffer);
    return window[n].length;
  }, name);
}

// Both ways of drawing: WebGL, and the 2D canvas used where WebGL runs on the CPU.
for (const draw of ['webgl', '2d']) test(`a phone drawn by ${draw}: frames drawn again only where they changed show what a whole frame shows`, async (b, url) => {
  const page = await openPage(b, PHONE);
  await latchedFrames(page);
  await load(page, url, `?seed=7&device=android&draw=${draw}`);
  check(await page.evaluate(() => Cubimora.drawing) === draw, 'drawn another way than asked');
  // A sliding block, a line of three going with its sparks, the smoke drifting behind.
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_yellowblock 64 480',
    'obj_yellowblock 96 480', 'obj_yellowblock 128 480']);
  // The worker's art all in first: art arriving while the clock is held changes the frame.
  const artNow = () => page.evaluate(() => `${Cubimora.art.adopted}/${Cubimora.art.backdrops}`);
  await page.waitForFunction(() => Cubimora.art.ahead > 0 && Cubimora.art.adopted >= Cubimora.art.ahead,
    { timeout: 30000 });
  let art = '';
  for (let i = 0; i < 40 && art !== (art = await artNow()); ++i) await script(page, 'frames 20');
  for (const [scene, holdAfter] of [['swipe obj_redblock right', 3],
    ['swipe obj_redblock left\nremove obj_yellowblock#0', 3]]) {
    await page.evaluate((n) => { clock.held = false; clock.holdAfter = n; }, holdAfter);
    script(page, scene + '\nframes 60').catch(() => {});
    await page.waitForFunction(() => clock.held, { timeout: 20000 });
    const n = await canvasCopy(page, 'shown');
    // The same moment drawn whole: the canvas made another size and back.
    const wholes = await page.evaluate(() => clock.wholes);
    for (const width of [391, 390]) {
      await page.setViewport({ width, height: 844, deviceScaleFactor: 3, hasTouch: true,
        isMobile: true });
      await page.evaluate(() => clock.step());
    }
    check(await page.evaluate(() => clock.wholes) === wholes + 2, 'the resized canvas was not drawn whole');
    check(await canvasCopy(page, 'whole') === n, 'the canvas changed size');
    const artAfter = await artNow();
    check(artAfter === art, `art came while held: ${art} then ${artAfter}`);
    const diff = await page.evaluate(() => {
      let count = 0, first = -1;
      for (let i = 0; i < shown.length; ++i)
        if (shown[i] !== whole[i]) { if (first < 0) first = i; ++count; }
      const w = document.getElementById('canvas').width;
      return { count, x: first % w, y: Math.floor(first / w) };
    });
    check(diff.count === 0, `${scene}: ${diff.count} pixels differ from the whole frame, the first at ` +
      `(${diff.x}, ${diff.y}) of the canvas`);
  }
  await page.evaluate(() => { clock.holdAfter = 0; clock.held = false; });
  return page;
});

// The page's display frames on a clock of its own: none pass until stepped, and each step
// is one display frame 34 ms after the last, so two pages stepped alike play the same
// logic frames whatever the machine's speed.
async function steppedFrames(page) {
  await page.evaluateOnNewDocument(() => {
    const raf = window.requestAnimationFrame.bind(window);
    let queued = [], t = 1000;
    const clock = window.clock = { due: 1 };  // the first frame, which load() waits for
    window.requestAnimationFrame = (cb) => { queued.push(cb); return queued.length; };
    const run = (ts) => { const q = queued; queued = []; for (const cb of q) cb(ts); };
    const tick = () => {
      if (clock.due > 0 && queued.length) { clock.due -= 1; run(t += 34); }
      raf(tick);
    };
    raf(tick);
    clock.again = () => run(t);  // one more display frame at the same moment
  });
}
async function stepFrames(page, n) {
  await page.evaluate((k) => { clock.due += k; }, n);
  await page.waitForFunction(() => clock.due === 0, { timeout: 20000 });
}
// A script run on the stepped clock, `n` display frames given to it.
async function steppedScript(page, text, n) {
  const done = script(page, text);
  await stepFrames(page, n);
  return done;
}
// Waits until the worker's art stops arriving (no frames pass meanwhile).
async function artSettled(page) {
  let was = '';
  for (let i = 0; i < 100; ++i) {
    const now = await page.evaluate(() => `${Cubimora.art.ahead}/${Cubimora.art.adopted}/` +
      `${Cubimora.art.wanted}/${Cubimora.art.backdrops}`);
    const [ahead, adopted] = now.split('/').map(Number);
    if (now === was && ahead > 0 && adopted >= ahead) return now;
    was = now;
    await pause(300);
  }
  throw new Error(`the worker's art did not settle: ${was}`);
}

test('a phone drawn on a 2D canvas shows what WebGL shows: menu and board, each colour within 4', async (b, url) => {
  // Stretched buttons and words with shadows; a sliding block, sparks and stars of a removal
  // and the drifting smoke; a picture partly off the screen. The soft edges of stretched
  // pictures and the tints are where the two ways of drawing could part; alpha rounds a
  // little differently on each (1 or 2).
  const scenes = [
    ['main menu', 'goto main_menu\nframes 30', 40, 'frames 5', 8],
    ['board', 'goto room1Maingame\nframes 2\nclear\nspawn obj_redblock 64 288\n' +
      'spawn obj_endblock 384 288\nspawn obj_yellowblock 64 480\nspawn obj_yellowblock 96 480\n' +
      'spawn obj_yellowblock 128 480\nframes 1', 10,
      'swipe obj_redblock right\nremove obj_yellowblock#0\nframes 4', 6],
    // The first-time hint, a long line of text made while wholly outside the screen, then
    // coming in from its right edge.
    ['hint coming in', 'goto room1Maingame\nframes 40', 44, 'frames 2', 3],
  ];
  const shots = {}, pages = [];
  for (const draw of ['webgl', '2d']) {
    const page = await openPage(b, PHONE);
    pages.push(page);
    await steppedFrames(page);
    await load(page, url, `?seed=7&device=android&draw=${draw}`);
    check(await page.evaluate(() => Cubimora.drawing) === draw, `drawn another way than ${draw}`);
    await withCanvasImage(page);
    await stepFrames(page, 3);
    for (const [name, setUp, setUpFrames, then, thenFrames] of scenes) {
      await steppedScript(page, setUp, setUpFrames);
      await artSettled(page);
      await stepFrames(page, 2);
      await artSettled(page);
      await steppedScript(page, then, thenFrames);
      // Drawn whole at the same moment: the canvas made another size and back.
      for (const width of [391, 390]) {
        await page.setViewport({ width, height: 844, deviceScaleFactor: 3, hasTouch: true,
          isMobile: true });
        await page.evaluate(() => clock.again());
      }
      const art = await artSettled(page);
      const state = await script(page, 'print screen frame obj_redblock.x count:obj_yellowblock');
      // The picture as a PNG, which keeps every pixel of an opaque canvas.
      const png = await page.evaluate(() => {
        const c = document.createElement('canvas');
        const img = canvasImage();
        c.width = img.width;
        c.height = img.height;
        c.getContext('2d').putImageData(img, 0, 0);
        return c.toDataURL('image/png');
      });
      if (!shots[name]) { shots[name] = { png, art, state }; continue; }
      check(state === shots[name].state && art === shots[name].art,
        `${name}: the pages part: ${JSON.stringify([shots[name].state, shots[name].art, state, art])}`);
      const diff = await page.evaluate(async (other) => {
        const im = new Image();
        im.src = other;
        await im.decode();
        const c = document.createElement('canvas');
        c.width = im.width;
        c.height = im.height;
        const g = c.getContext('2d');
        g.drawImage(im, 0, 0);
        const a = g.getImageData(0, 0, c.width, c.height).data, b = canvasImage().data;
        if (a.length !== b.length) return { size: `${c.width}x${c.height}` };
        let over = 0, most = 0, first = -1;
        for (let i = 0; i < a.length; ++i) {
          if ((i & 3) === 3) continue;
          const d = Math.abs(a[i] - b[i]);
          most = Math.max(most, d);
          if (d > 4 && !over++) first = i >> 2;
        }
        const w = c.width;
        return { over, most, x: first % w, y: Math.floor(first / w) };
      }, shots[name].png);
      check(!diff.size, `${name}: the canvases differ in size (${diff.size})`);
      check(diff.over === 0, `${name}: ${diff.over} colours differ by more than 4 (up to ${diff.most}), ` +
        `the first at (${diff.x}, ${diff.y}) of the canvas`);
    }
  }
  return pages;
});

test('sound starts at the first gesture; music streams a little ahead, in pieces', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await script(page, 'goto main_menu\nframes 3');
  let s = await page.evaluate(() => Cubimora.audioState());
  check(s.state === 'none' && s.music.Main_Screen_Music, `before any gesture: ${JSON.stringify(s)}`);
  await page.mouse.click(3, 3);
  for (let i = 0; i < 60; ++i) {
    s = await page.evaluate(() => Cubimora.audioState());
    if (s.effects === 14 && s.music.Main_Screen_Music?.pieces > 2) break;
    await pause(200);
  }
  const m = s.music.Main_Screen_Music;
  check(s.state === 'running' && s.effects === 14, `after the click: ${JSON.stringify(s)}`);
  check(m.pieces > 2 && m.queued > 0.3 && m.queued < 3, `menu music: ${JSON.stringify(m)}`);
  return page;
});

test('a hidden tab pauses the game and its sound, and resumes where it was', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await board(page, ['obj_redblock 64 288', 'obj_endblock 384 288', 'obj_endblock 160 576']);
  await page.mouse.click(3, 3);  // the gesture that lets sound start
  let s;
  for (let i = 0; i < 50 && s?.state !== 'running'; ++i) {
    s = await page.evaluate(() => Cubimora.audioState());
    await pause(100);
  }
  check(s.state === 'running', `sound after the click: ${JSON.stringify(s)}`);
  // A slide under way when another tab comes to the front.
  await mouseSwipe(page, [75, 300], [200, 305]);
  await script(page, 'frames 2');
  const other = await page.context_.newPage();
  await other.bringToFront();
  const away = async () => page.evaluate(async () => ({ hidden: document.hidden,
    audio: Cubimora.audioState().state, out: await window.cubimora.script('print frame obj_redblock.x') }));
  const first = await away();
  await pause(600);
  const later = await away();
  check(first.hidden && later.hidden, 'the page never went hidden');
  check(later.audio === 'suspended', `sound while hidden: ${later.audio}`);
  check(later.out === first.out && !/obj_redblock.x (64|352)\n/.test(first.out),
    `the game went on while hidden, or the slide was not under way: ${first.out} then ${later.out}`);
  await page.bringToFront();
  s = await page.evaluate(() => Cubimora.audioState());
  for (let i = 0; i < 50 && s.state !== 'running'; ++i) {
    await pause(50);
    s = await page.evaluate(() => Cubimora.audioState());
  }
  check(s.state === 'running', `sound back: ${JSON.stringify(s)}`);
  const got = await settle(page, 'obj_redblock');
  check(got.x === '352' && got.y === '288', `the slide after coming back: ${JSON.stringify(got)}`);
  await other.close();
  return page;
});

test('a setting changed by a real click is still there after a reload', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  await script(page, 'goto main_menu\nframes 3');
  let p = await cssPoint(page, 208, 284);  // Options
  await page.mouse.click(p.x, p.y);
  let got = await script(page, 'frames 5\nprint screen gamesound');
  check(got.includes('"options"') && got.includes('gamesound 1'), `options: ${got}`);
  p = await cssPoint(page, 196, 116);  // the sound effects toggle
  await page.mouse.click(p.x, p.y);
  await script(page, 'frames 3');
  await page.keyboard.press('Escape');  // leaving the options screen saves the settings
  got = await script(page, 'frames 5\nprint screen gamesound');
  check(got.includes('"main_menu"') && got.includes('gamesound 2'), `after the toggle: ${got}`);
  await page.reload({ waitUntil: 'load' });
  await page.evaluate(() => window.cubimora.ready);
  got = await script(page, 'print gamesound');
  check(got.includes('gamesound 2'), `after the reload: ${got}`);
  return page;
});

test('where the browser refuses storage the game plays on and says what is not saved', async (b, url) => {
  const page = await openPage(b);
  await page.evaluateOnNewDocument(() => {
    Storage.prototype.setItem = function () {
      throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
    };
  });
  await load(page, url, DESKTOP);
  let got = await script(page, 'goto main_menu\nframes 3\ndraws');
  check(/Settings and scores are not being saved/.test(got), `menu: ${got.slice(0, 300)}`);
  check(page.log.some((l) => /QuotaExceededError.*will not be saved/.test(l)),
    `console: ${page.log.join(' | ')}`);
  got = await script(page, 'goto room1Maingame\nframes 20\nprint screen count:obj_block_controler');
  check(/"room1Maingame"/.test(got) && !/count:obj_block_controler 0/.test(got), `play: ${got}`);
  return page;
});

test('two pages with one seed and one script reach the same hash as cubimora-sim', async (b, url) => {
  // The fresh page on its own, and a script with input.
  const scripts = ['frames 150\nprint frame hash',
    'frames 125\npress 208 172\nframes 1\nrelease 208 172\nframes 40\nprint screen frame hash'];
  const pages = [];
  for (const text of scripts) {
    const want = runSim(`seed 7\ndevice desktop\nstart\n${text}\n`);
    const got = [];
    for (let i = 0; i < 2; ++i) {
      const page = await openPage(b);
      pages.push(page);
      await scriptAtLoad(page, text);
      await load(page, url, DESKTOP);
      got.push(await page.evaluate(() => window.atLoad));
    }
    check(got[0] === got[1], `the two pages differ:\n${got[0]}\n${got[1]}`);
    check(got[0] === want, `page and cubimora-sim differ:\n${got[0]}\n${want}`);
  }
  return pages;
});

test('a bad script is refused with its line, and set-up commands belong to the page', async (b, url) => {
  const page = await openPage(b);
  await load(page, url, DESKTOP);
  const refused = async (text) => page.evaluate((t) => window.cubimora.script(t).then(
    () => 'accepted', (e) => e.message), text);
  let got = await refused('frames 1\nprint nosuchfield');
  check(got === 'line 2: unknown field nosuchfield', `bad name: ${got}`);
  got = await refused('seed 3');
  check(/^line 1: seed /.test(got), `seed: ${got}`);
  got = await refused('expect screen "nowhere"');
  check(/^line 1: expected screen/.test(got), `failed expect: ${got}`);
  // Names work as in cubimora-sim: the n-th entity of a kind, the drawing list, the dump.
  await board(page, ['obj_redblock 64 64', 'obj_redblock 128 96']);
  got = await script(page, 'print obj_redblock#1.x obj_redblock#1.y count:obj_redblock');
  check(got === 'obj_redblock#1.x 128\nobj_redblock#1.y 96\ncount:obj_redblock 2\n', `names: ${got}`);
  got = await script(page, 'draws');
  check(/^sprite spr_redblock /m.test(got), `draws: ${got.slice(0, 200)}`);
  got = JSON.parse(await script(page, 'dump'));
  check(got.screen === 'room1Maingame' && got.device === 'desktop', `dump: ${JSON.stringify(got).slice(0, 200)}`);
  return page;
});

// ---- running them ----

const { server, url } = await serve(site);
const browser = await launch();
const started = Date.now();
let failed = 0;
for (const t of tests) {
  if (only && !t.name.includes(only)) continue;
  const t0 = Date.now();
  let pages = [];
  try {
    pages = [].concat(await t.fn(browser, url));
    const errors = pages.flatMap((p) => p.errors || []);
    check(errors.length === 0, `console errors: ${errors.join(' | ')}`);
    console.log(`ok    ${t.name} (${Date.now() - t0} ms)`);
  } catch (e) {
    ++failed;
    console.log(`FAIL  ${t.name} (${Date.now() - t0} ms)\n      ${e.message.replace(/\n/g, '\n      ')}`);
  }
  for (const p of pages) await p.context_?.close().catch(() => {});
}
await browser.close();
server.close();
console.log(`${failed ? 'FAILED' : 'passed'}: browser tests in ${((Date.now() - started) / 1000).toFixed(1)} s` +
  (failed ? `, ${failed} failed` : ''));
process.exit(failed ? 1 : 0);
