// Debian's Chromium, headless, driven through puppeteer-core; pages that record their console.
import puppeteer from 'puppeteer-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

export const CHROMIUM = process.env.CUBIMORA_CHROMIUM ||
  ['/usr/bin/chromium', '/usr/bin/chromium-browser'].find((p) => fs.existsSync(p));

export async function launch() {
  if (!CHROMIUM) throw new Error('no chromium found (apt-get install chromium)');
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'cubimora-chromium-'));
  const args = ['--headless=new', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--mute-audio',
    '--autoplay-policy=user-gesture-required', `--user-data-dir=${profile}`];
  // Chromium refuses its sandbox to root.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args,
    defaultViewport: null, protocolTimeout: 60000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page in a fresh browser context (its own storage), recording console lines and errors.
export async function openPage(browser, { width = 416, height = 672, scale = 1, touch = false,
  mobile = false, context = null } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch,
    isMobile: mobile });
  page.log = [];
  page.errors = [];
  page.on('console', (m) => {
    page.log.push(`${m.type()}: ${m.text()}`);
    if (m.type() === 'error') page.errors.push(m.text());
  });
  page.on('pageerror', (e) => page.errors.push(`uncaught: ${e.message}`));
  page.context_ = ctx;
  return page;
}

// Opens the site at `query` and waits for the first frame; the milliseconds it took.
export async function load(page, url, query = '') {
  await page.goto(url + query, { waitUntil: 'load' });
  return page.evaluate(async () => {
    await window.cubimora.ready;
    return performance.now();
  });
}
