// The browser build's figures beside their goals: the site's size (raw and gzip), the first
// frame after navigation, the gaps between display frames while playing, and a logic frame
// against the native build's. `node scripts/web-report.mjs WEB_BUILD NATIVE_BUILD`.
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
  console.log(`${what.padEnd(44)} ${value.padEnd(28)} goal ${goal.padEnd(12)} ${ok ? 'ok' : 'OVER'}`);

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

// Frame gaps from the first frame on: the start-up screen, the menu, a difficulty-8 board
// with swipes and a removal, the in-game menu, the summary's fireworks.
const page = await openPage(browser);
await page.evaluateOnNewDocument(() => {
  window.gaps = [];
  let last = 0;
  const tick = (t) => {
    if (window.Cubimora && Cubimora.firstFrameMs >= 0) {
      if (last) window.gaps.push(t - last);
      last = t;
    }
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
});
await load(page, url, '?seed=7&device=desktop');
const play = [
  'frames 130',
  'set diffsetting 8', 'goto room1Maingame', 'frames 60',
  'swipe obj_redblock right', 'frames 30', 'swipe obj_greenblock down', 'frames 30',
  'back', 'frames 20', 'back', 'frames 30',
  'goto main_menu', 'frames 30', 'goto options', 'frames 30', 'goto main_menu', 'frames 30',
];
const before = await page.evaluate(() => Cubimora.logic());
await page.evaluate((t) => window.cubimora.script(t), play.join('\n'));
// A difficulty-8 board on its own for the logic frame's cost.
await page.evaluate(() => window.cubimora.script('set diffsetting 8\ngoto room1Maingame\nframes 5'));
const b0 = await page.evaluate(() => Cubimora.logic());
await page.evaluate(() => window.cubimora.script('frames 150'));
const b1 = await page.evaluate(() => Cubimora.logic());
const gaps = await page.evaluate(() => window.gaps);
const errors = page.errors.slice();
await browser.close();
server.close();
gaps.sort((a, b) => a - b);
const q = (p) => gaps[Math.min(gaps.length - 1, Math.floor(p * gaps.length))];
const worst = gaps[gaps.length - 1];
line('display frames while playing', `${gaps.length}, median ${q(0.5).toFixed(1)} ms`, '', true);
line('frame gap: 99th percentile / worst', `${q(0.99).toFixed(1)} / ${worst.toFixed(1)} ms`,
  '<= 50 ms', worst <= 50);
const pageFrame = (b1.ms - b0.ms) / Math.max(1, b1.frames - b0.frames);

// ---- the same board natively and under Node ----
const board = 'seed 7\nstart\nframes 130\nset diffsetting 8\ngoto room1Maingame\nframes 5\n';
function timed(cmd, args, text) {
  const file = path.join(web, 'report.sim');
  fs.writeFileSync(file, text);
  const t0 = process.hrtime.bigint();
  execFileSync(cmd, [...args, file], { stdio: 'ignore' });
  fs.rmSync(file);
  return Number(process.hrtime.bigint() - t0) / 1e6;
}
const N = 3000;
function perFrame(cmd, args) {
  const base = Math.min(timed(cmd, args, board), timed(cmd, args, board));
  const run = Math.min(timed(cmd, args, board + `frames ${N}\n`), timed(cmd, args, board + `frames ${N}\n`));
  return (run - base) / N;
}
const nativeSim = path.join(native, 'cubimora-sim');
const nodeFrame = perFrame(process.execPath, [path.join(web, 'cubimora-sim.js')]);
if (fs.existsSync(nativeSim)) {
  const nativeFrame = perFrame(nativeSim, []);
  line('logic frame, difficulty 8: native', `${(nativeFrame * 1000).toFixed(0)} us`, '', true);
  line('  WebAssembly under Node (ratio)', `${(nodeFrame * 1000).toFixed(0)} us (${(nodeFrame / nativeFrame).toFixed(2)}x)`,
    '<= 2x', nodeFrame <= 2 * nativeFrame);
  line('  in the page (ratio)', `${(pageFrame * 1000).toFixed(0)} us (${(pageFrame / nativeFrame).toFixed(2)}x)`,
    '<= 2x', pageFrame <= 2 * nativeFrame);
} else {
  console.log(`(no ${nativeSim}: build the native one for the comparison)`);
  line('logic frame in the page', `${(pageFrame * 1000).toFixed(0)} us`, '', true);
}
if (errors.length) console.log(`console errors: ${errors.join(' | ')}`);
