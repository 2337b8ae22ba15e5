// The browser build's figures beside their goals: the site's size (raw and gzip), the first
// frame after navigation, the gaps between display frames over a scripted minute of menus
// and play (and a shorter run on an emulated phone, whose art is three times as fine), and a
// logic frame against the native build's. `node scripts/web-report.mjs WEB_BUILD NATIVE_BUILD`.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import { serve } from '../tests/web/serve.mjs';
import { launch, openPage, load } from '../tests/web/browser.mjs';

const web = process.argv[2] || 'build-web';
const native = process.argv[3] || 'build';
const site = path.join(web, 'site');
const line = (what, value, goal, ok) =>
  console.log(`${what.padEnd(44)} ${value.padEnd(30)} goal ${goal.padEnd(12)} ${ok ? 'ok' : 'OVER'}`);

// ---- size ----
let raw = 0, gz = 0;
const files = fs.readdirSync(site).sort();
for (const f of files) {
  const data = fs.readFileSync(path.join(site, f));
  raw += data.length;
  gz += zlib.gzipSync(data, { level: 9 }).length;
}
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
console.log(`site: ${files.join(', ')}`);
line('site size (gzip)', `${mb(raw)} (${mb(gz)})`, '<= 3 MB', raw <= 3e6);

// ---- the page in headless Chromium ----
const { server, url } = await serve(site);
const browser = await launch();
const firsts = [];
for (let i = 0; i < 3; ++i) {
  const page = await openPage(browser);
  await load(page, url, '?seed=7&device=desktop');
  firsts.push(await page.evaluate(() => Cubimora.firstFrameMs));
  await page.context_.close();
}
firsts.sort((a, b) => a - b);
line('first frame after navigation (3 loads)', `${firsts.map((t) => t.toFixed(0)).join(', ')} ms`,
  '<= 1500 ms', firsts[1] <= 1500);

// Gaps between display frames from the first frame on, with the time the page's own frame
// callbacks took in the frame before each long one (the rest is the browser's).
async function framePage(options, query) {
  const page = await openPage(browser, options);
  await page.evaluateOnNewDocument(() => {
    window.gaps = [];
    window.ownMs = 0;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (cb) => raf((t) => {
      const a = performance.now();
      cb(t);
      window.ownMs += performance.now() - a;
    });
    let last = 0, ownBefore = 0;
    const tick = (t) => {
      if (window.Cubimora && Cubimora.firstFrameMs >= 0) {
        if (last) window.gaps.push([t - last, window.ownMs - ownBefore, t]);
        last = t;
      }
      ownBefore = window.ownMs;
      raf(tick);
    };
    raf(tick);
  });
  await load(page, url, query);
  return page;
}

async function gapsOver(label, page, script) {
  await page.evaluate((t) => window.cubimora.script(t), script.join('\n'));
  const gaps = await page.evaluate(() => window.gaps);
  const art = await page.evaluate(() => Cubimora.art);
  const first = await page.evaluate(() => Cubimora.firstFrameMs);
  // The path and, shortly, what runs the browser's WebGL (the CPU's rasteriser by name).
  const drawing = await page.evaluate(() => {
    const r = Cubimora.renderer || 'none';
    const cpu = r.match(/swiftshader|llvmpipe|softpipe|software/i);
    return `${Cubimora.drawing} (WebGL: ${cpu ? cpu[0] : r.slice(0, 16)})`;
  });
  const sorted = gaps.map((g) => g[0]).sort((a, b) => a - b);
  const q = (p) => sorted[Math.min(sorted.length - 1, Math.floor(p * sorted.length))];
  const worst = gaps.reduce((w, g) => (g[0] > w[0] ? g : w), [0, 0, 0]);
  const seconds = (gaps.reduce((s, g) => s + g[0], 0) / 1000).toFixed(0);
  line(`${label}: ${seconds} s, ${gaps.length} frames`, `median ${q(0.5).toFixed(1)}, 99% ${q(0.99).toFixed(1)} ms`, '', true);
  line(`  worst gap (page's own work in it)`, `${worst[0].toFixed(1)} ms (${worst[1].toFixed(1)} ms) at ${((worst[2] - first) / 1000).toFixed(1)} s`,
    '<= 50 ms', worst[0] <= 50.5);
  // The frame whose own work was the most (entering a screen of new pictures), and its gap.
  const busiest = gaps.reduce((w, g) => (g[1] > w[1] ? g : w), [0, 0, 0]);
  line(`  most own work in one gap (the gap)`, `${busiest[1].toFixed(1)} ms (${busiest[0].toFixed(1)} ms) at ${((busiest[2] - first) / 1000).toFixed(1)} s`,
    '', true);
  line(`  drawn by`, drawing, '', true);
  line(`  sprite art from the worker`, `${art.adopted} frames (${art.wanted} on demand)`, '', true);
}

// A minute of the desktop page: the start-up screen, the menus, two boards played by swipes
// and a removal, the in-game menu, the options, the modes.
const minute = [
  'frames 130',
  'goto options', 'frames 60', 'goto main_menu', 'frames 45',
  'set diffsetting 8', 'goto room1Maingame', 'frames 60',
  'swipe obj_redblock right', 'frames 30', 'swipe obj_greenblock down', 'frames 30',
  'swipe obj_yellowblock left', 'frames 30', 'swipe obj_blueblock up', 'frames 30',
  'back', 'frames 45', 'back', 'frames 60',
  'swipe obj_orangeblock right', 'frames 30', 'swipe obj_lightblueblock down', 'frames 60',
  'goto main_menu', 'frames 60', 'goto Game_modes', 'frames 60', 'goto main_menu', 'frames 45',
  'set diffsetting 3', 'goto room1Maingame', 'frames 60',
  'swipe obj_redblock left', 'frames 30', 'swipe obj_greenblock up', 'frames 45',
  'back', 'frames 45', 'back', 'frames 60',
  'goto HighScores', 'frames 60', 'goto Music_options', 'frames 60', 'goto main_menu', 'frames 60',
  'goto room1Maingame', 'frames 300', 'goto main_menu', 'frames 90',
];
let page = await framePage({}, '?seed=7&device=desktop');
await gapsOver('desktop page', page, minute);
const errors = page.errors.slice();
await page.context_.close();

// The phone page as it chooses to draw, then (where that is not WebGL) through WebGL for
// comparison.
const phone = { width: 390, height: 844, scale: 3, touch: true, mobile: true };
page = await framePage(phone, '?seed=7&device=android');
const chosen = await page.evaluate(() => Cubimora.drawing);
await gapsOver('phone page (art 3x)', page, minute.slice(0, 22));
errors.push(...page.errors);
await page.context_.close();
if (chosen !== 'webgl') {
  page = await framePage(phone, '?seed=7&device=android&draw=webgl');
  await gapsOver('phone page through WebGL', page, minute.slice(0, 22));
  errors.push(...page.errors);
  await page.context_.close();
}

// ---- a logic frame: the same board, the same frames, on every side ----
// A fresh game of seed 7 takes the board of difficulty 8; then N frames without input, run
// one after another. The page runs them at once through its test hook, in a fresh page;
// cubimora-sim (native, and WebAssembly under Node) runs the same script with and without
// them, the difference being their cost. Every side times the same frames, whole. This
// machine is shared and its speed drifts by half within seconds, so one pass decides little:
// the sides take turns, round after round, so that a slow spell falls on all of them alike,
// and their medians are compared (with the range of the rounds' own ratios beside them).
const N = 3000;
const ROUNDS = 7;
const setUp = ['frames 130', 'set diffsetting 8', 'goto room1Maingame', 'frames 5'];
const board = `seed 7\ndevice desktop\nstart\n${setUp.join('\n')}\n`;
function timed(cmd, args, text) {
  const file = path.join(web, 'report.sim');
  fs.writeFileSync(file, text);
  const t0 = process.hrtime.bigint();
  execFileSync(cmd, [...args, file], { stdio: 'ignore' });
  fs.rmSync(file);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}
const perFrame = (cmd, args) =>
  (timed(cmd, args, board + `frames ${N}\n`) - timed(cmd, args, board)) / N;
const nativeSim = path.join(native, 'cubimora-sim');
const haveNative = fs.existsSync(nativeSim);
const sides = { page: [], node: [], native: [] };
let live = null;
for (let r = 0; r < ROUNDS; ++r) {
  page = await openPage(browser);
  await load(page, url, '?seed=7&device=desktop');
  await page.evaluate((t) => window.cubimora.script(t), setUp.join('\n'));
  // The frames the set-up script waited for were played one at a time at 30 a second.
  if (!live) live = await page.evaluate(() => Cubimora.logic());
  sides.page.push(await page.evaluate((n) => Cubimora.runFrames(n), N) / N);
  errors.push(...page.errors);
  await page.context_.close();
  sides.node.push(perFrame(process.execPath, [path.join(web, 'cubimora-sim.js')]));
  if (haveNative) sides.native.push(perFrame(nativeSim, []));
}
await browser.close();
server.close();

const median = (a) => {
  const s = [...a].sort((x, y) => x - y);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const us = (ms) => `${(ms * 1000).toFixed(0)} us`;
const span = (a, f) => `${f(Math.min(...a))}-${f(Math.max(...a))}`;
const ratio = (x) => `${x.toFixed(2)}x`;
if (haveNative) {
  const nativeFrame = median(sides.native);
  line(`logic frame, difficulty 8: native (${ROUNDS} rounds)`,
    `${us(nativeFrame)} (${span(sides.native, (x) => (x * 1000).toFixed(0))} us)`, '', true);
  for (const [label, side] of [['in the page', sides.page], ['under Node', sides.node]]) {
    const frame = median(side);
    const each = side.map((x, i) => x / sides.native[i]);
    line(`  WebAssembly ${label} (ratio; rounds)`,
      `${us(frame)} (${ratio(frame / nativeFrame)}; ${span(each, ratio)})`, '<= 2x',
      frame <= 2 * nativeFrame);
  }
} else {
  console.log(`(no ${nativeSim}: build the native one for the comparison)`);
  line('logic frame in the page', us(median(sides.page)), '', true);
  line('logic frame under Node', us(median(sides.node)), '', true);
}
// For comparison: frames of the page's play, one at a time at 30 a second.
line('  in the page, one frame at a time while played', us(live.ms / Math.max(1, live.frames)), '', true);
if (errors.length) console.log(`console errors: ${errors.join(' | ')}`);
