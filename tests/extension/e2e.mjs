// End to end with Chromium or Firefox (headless) and the VaultCore extension against the demo site:
// pairing (without the host installed, refused by Escape, then confirmed in VaultCore's own
// dialog through xdotool on the test's X display while the popup is closed), Login
// Current Form on the login page, the script-built login and the same-origin frame's login, an
// imported login on a page with inputs of its own names, the
// questions on the site's other port and on http after https, a page on another host, another
// extension asking for the host (Chromium), the one offer after a login typed by hand, Generate
// Password (and another popup meanwhile), the host ending while its window is open, Lock
// with the passwords file gone, and Log On (another popup meanwhile). Prints one JSON line
// of what it saw; the GoogleTest around it checks what the site received.
// Usage: node e2e.mjs CONFIG.json
import fs from 'node:fs';
import {execFile, execFileSync} from 'node:child_process';
import puppeteer from 'puppeteer-core';

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
// The windows of VaultCore the scene may open.
const VAULTCORE_WINDOWS = ['VaultCore: pair the browser extension', 'Password Generator',
                           'Save Web Form', 'Log On'];
// The whole scene ends in time even when a step hangs: the browser goes (and with it the
// host), and what was seen so far is printed.
let browser = null;
setTimeout(() => {
  Object.assign(results, {failure: 'the scene took too long',
                          failedAt: Object.keys(results).join(',')});
  try {
    if (browser && browser.process()) browser.process().kill('SIGKILL');
  } catch (e) {
    // gone already
  }
  for (const title of VAULTCORE_WINDOWS) {
    try {
      const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--name', title],
                               {timeout: 3000}).toString().trim().split('\n');
      for (const id of ids) {
        const pid = execFileSync('xdotool', ['getwindowpid', id], {timeout: 3000}).toString();
        process.kill(Number(pid.trim()), 'SIGKILL');
      }
    } catch (e) {
      // no such window
    }
  }
  console.log(JSON.stringify(results));
  process.exit(0);
}, 200000).unref();
const EXTENSION_ID = 'lbhmgnoeppoppepjcfdfjajellacmaod';
const OTHER_ID = 'jmojjpeinfndlnagodajkknjgogjoaoc';
const results = {};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function run(program, args, timeoutMs = 20000) {
  return new Promise((resolve) => {
    execFile(program, args, {timeout: timeoutMs}, (error, stdout, stderr) =>
      resolve({ok: !error, stdout: String(stdout), stderr: String(stderr)}));
  });
}

// The X window of VaultCore whose title is `title`, once it is shown ('' when none comes).
async function windowTitled(title) {
  const found = await run('xdotool', ['search', '--sync', '--onlyvisible', '--name', title]);
  return found.ok ? found.stdout.trim().split('\n')[0] : '';
}

// Presses `keys` in VaultCore's window `title`; says whether the window went away.
async function answerWindow(title, keys) {
  const id = await windowTitled(title);
  if (!id) return 'no window';
  await sleep(500);
  await run('xdotool', ['windowfocus', id]);
  await sleep(300);
  for (const key of keys) {
    await run('xdotool', ['key', '--clearmodifiers', key]);
    await sleep(200);
  }
  await sleep(500);
  const still = await run('xdotool', ['search', '--onlyvisible', '--name', title]);
  return still.ok && still.stdout.trim() ? 'still open' : 'answered';
}

// Ends the program that shows VaultCore's window `title` (the native host), by its id.
async function killOwnerOf(title) {
  const id = await windowTitled(title);
  if (!id) return 'no window';
  const pid = (await run('xdotool', ['getwindowpid', id])).stdout.trim();
  if (!/^[0-9]+$/.test(pid)) return 'no process';
  process.kill(Number(pid), 'SIGKILL');
  return 'killed';
}

// Answers VaultCore's pairing question as a user does: Return alone must not pair (the window
// has no default button), so the focus moves to Yes first.
async function confirmPairing() {
  const id = await windowTitled('VaultCore: pair the browser extension');
  if (!id) return 'no pairing dialog';
  await sleep(500);
  await run('xdotool', ['windowfocus', id]);
  await sleep(300);
  await run('xdotool', ['key', '--clearmodifiers', 'Return']);
  await sleep(500);
  const still = await run('xdotool', ['search', '--onlyvisible', '--name',
                                      'VaultCore: pair the browser extension']);
  if (!still.ok || !still.stdout.trim()) return 'paired on Return alone';
  await run('xdotool', ['key', '--clearmodifiers', 'Tab']);
  await sleep(200);
  await run('xdotool', ['key', '--clearmodifiers', 'Return']);
  return 'answered';
}

async function until(what, test, timeoutMs = 15000) {
  const start = Date.now();
  for (;;) {
    try {
      const value = await test();
      if (value) return value;
    } catch (e) {
      // a page between two documents
    }
    if (Date.now() - start > timeoutMs) throw new Error('timed out waiting for ' + what);
    await sleep(150);
  }
}

async function pageText(page) {
  const texts = [];
  for (const frame of page.frames()) {
    try {
      texts.push(await frame.evaluate(() => document.body ? document.body.innerText : ''));
    } catch (e) {
      // a frame between two documents
    }
  }
  return texts.join('\n');
}

const firefox = config.browser === 'firefox';
// Firefox's WebDriver BiDi cannot open an extension's page; a page of the demo site can, when
// the page is web-accessible to it. The Firefox run therefore installs a copy of the extension
// whose popup the demo site may open (the extension itself is unchanged).
if (firefox) {
  const copy = `${config.userDataDir}-extension`;
  fs.cpSync(config.extension, copy, {recursive: true});
  const manifest = JSON.parse(fs.readFileSync(`${copy}/manifest.json`, 'utf8'));
  manifest.web_accessible_resources =
      [{resources: ['popup.html'], matches: ['http://127.0.0.1/*']}];
  fs.writeFileSync(`${copy}/manifest.json`, JSON.stringify(manifest));
  config.extension = copy;
}
async function openExtensionPage(page, url) {
  if (!firefox) return page.goto(url);
  await page.goto(config.login);
  await page.evaluate((u) => { location.href = u; }, url);
  await until('the extension page', () => page.evaluate(() => location.protocol === 'moz-extension:'));
}
// Firefox gives an extension an address of its own choosing: this profile fixes it.
const FIREFOX_UUID = 'a2d7c7e4-5d1b-4f3e-9c8a-1b2c3d4e5f60';
const base = firefox ? `moz-extension://${FIREFOX_UUID}` : `chrome-extension://${EXTENSION_ID}`;

browser = firefox ? await puppeteer.launch({
  browser: 'firefox',
  executablePath: config.executable,
  headless: true,
  userDataDir: config.userDataDir,
  protocolTimeout: 60000,
  acceptInsecureCerts: true,  // the test's https page has a certificate of its own making
  extraPrefsFirefox: {
    'extensions.webextensions.uuids': JSON.stringify({[config.firefoxId]: FIREFOX_UUID}),
    'extensions.originControls.grantByDefault': true,
  },
}) : await puppeteer.launch({
  executablePath: config.executable,
  headless: false,
  userDataDir: config.userDataDir,
  ignoreDefaultArgs: ['--disable-extensions', '--enable-automation'],
  protocolTimeout: 60000,
  acceptInsecureCerts: true,
  args: [
    '--headless=new', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--ignore-certificate-errors',
    '--disable-features=DisableLoadExtensionCommandLineSwitch',
    `--disable-extensions-except=${config.extension},${config.otherExtension}`,
    `--load-extension=${config.extension},${config.otherExtension}`,
  ],
});

try {
  const workerOf = async (id) => (await browser.waitForTarget(
      (t) => t.type() === 'service_worker' && t.url().startsWith(`chrome-extension://${id}/`),
      {timeout: 30000})).worker();
  if (firefox) {
    results.installed = await browser.installExtension(config.extension);
  } else {
    await workerOf(EXTENSION_ID);
  }
  const page = await browser.newPage();
  // An extension page of ours to ask the browser for tab ids.
  const helper = await browser.newPage();
  await openExtensionPage(helper, `${base}/popup.html?tab=-1`);
  await page.bringToFront();

  const tabIdOf = (url) => helper.evaluate(async (u) =>
      (await chrome.tabs.query({})).find((t) => t.url === u).id, url);

  // Opens the popup for the tab showing `url` and waits until it shows its answer.
  async function openPopup(url) {
    const tabId = await tabIdOf(url);
    const popup = await browser.newPage();
    await openExtensionPage(popup, `${base}/popup.html?tab=${tabId}`);
    await popup.waitForFunction(() => !document.querySelector('main p.note') ||
        !document.querySelector('main p.note').textContent.startsWith('Looking'), {timeout: 20000});
    return {popup, tabId};
  }
  const click = (popup, form, action) => popup.evaluate((f, a) => {
    const row = [...document.querySelectorAll('.form')].find(
        (r) => r.querySelector('.name').textContent === f);
    if (!row) return false;
    [...row.querySelectorAll('button')].find((b) => b.textContent === a).click();
    return true;
  }, form, action);
  const formNames = (popup) =>
      popup.evaluate(() => [...document.querySelectorAll('.form .name')].map((n) => n.textContent));
  const mainText = (popup) => popup.evaluate(() => document.querySelector('main').innerText);
  // Clicks `selector` in the popup and waits for the result of a pairing.
  async function pairAndWait(popup) {
    await popup.evaluate(() => document.querySelector('#pairing-result')?.remove());
    await popup.click('#pair');
    await popup.waitForSelector('#pairing-result', {timeout: 30000});
    return mainText(popup);
  }

  // Pairing. First without the host's manifests (after "browser-integration uninstall"): the
  // popup says what to run, and no text of the browser's own.
  await page.goto(config.login);
  let {popup} = await openPopup(config.login);
  results.beforePairing = await mainText(popup);
  for (const m of config.hostManifests) fs.renameSync(m, m + '.away');
  results.noHostText = await pairAndWait(popup);
  for (const m of config.hostManifests) fs.renameSync(m + '.away', m);
  // Escape in VaultCore's window answers No.
  const escaping = answerWindow('VaultCore: pair the browser extension', ['Escape']);
  results.refusedText = await pairAndWait(popup);
  results.escape = await escaping;
  // Yes, while the popup is closed (Chromium closes it when VaultCore's window takes the
  // focus): the popup opened again shows the result.
  const confirming = confirmPairing();
  await popup.click('#pair');
  // The code the popup shows while VaultCore asks, for the user to compare with VaultCore's.
  results.pairingCode = await popup.waitForSelector('#pairing-code', {timeout: 15000})
      .then((code) => code.evaluate((e) => e.textContent)).catch(() => '');
  await popup.close();
  results.pairing = await confirming;
  ({popup} = await openPopup(config.login));
  await popup.waitForSelector('.form, #empty, .error', {timeout: 30000});
  results.pairedText = await mainText(popup);
  results.loginForms = await formNames(popup);
  if (config.screenshots) {
    await popup.setViewport({width: 420, height: 320});
    await popup.screenshot({path: `${config.screenshots}/extension_popup.png`});
  }

  // Login Current Form on the login page, the script-built one and the framed one.
  for (const [key, url] of [['login', config.login], ['script', config.scriptLogin],
                            ['frame', config.frameLogin]]) {
    if (key !== 'login') {
      await page.goto(url);
      if (key === 'script')
        await until('the script-built form', () => page.$('form input[type=password]'));
      ({popup} = await openPopup(url));
    }
    results[key + 'Forms'] = await formNames(popup);
    results[key + 'Clicked'] = await click(popup, config.formName, 'Login Current Form');
    results[key + 'Answer'] = await until('the welcome', async () =>
        /Welcome alice/.test(await pageText(page)) && 'Welcome alice').catch((e) => String(e));
    await popup.close().catch(() => {});
  }

  // Go & Login from another page of the site: the form's address opens and is logged in to
  // once it has loaded.
  await page.goto(config.otherPage);
  ({popup} = await openPopup(config.otherPage));
  results.goForms = await formNames(popup);
  results.goClicked = await click(popup, config.formName, 'Go & Login');
  results.goAnswer = await until('the welcome', async () =>
      /Welcome alice/.test(await pageText(page)) && 'Welcome alice').catch((e) => String(e));
  await popup.close().catch(() => {});

  // A login imported from a browser's export, on a page whose inputs have names of its own:
  // Login Current Form finds the page's user-name and password inputs.
  await page.goto(config.memberLogin);
  ({popup} = await openPopup(config.memberLogin));
  results.memberClicked = await click(popup, config.importedName, 'Login Current Form');
  results.memberAnswer = await until('the welcome', async () =>
      /Welcome alice/.test(await pageText(page)) && 'Welcome alice').catch((e) => String(e));
  await popup.close().catch(() => {});

  // The site's other origin (its other port): the form is offered, marked; Login Current Form
  // asks first, naming both addresses; No leaves the page alone, Yes fills it without sending.
  await page.goto(config.otherOrigin);
  ({popup} = await openPopup(config.otherOrigin));
  results.otherOriginForms = await formNames(popup);
  results.otherOriginMarked = await popup.evaluate(() => !!document.querySelector('.form .asks'));
  await click(popup, config.formName, 'Login Current Form');
  await popup.waitForSelector('#ask', {timeout: 15000});
  results.otherOriginQuestion = await popup.evaluate(() =>
      document.querySelector('#ask').textContent);
  await popup.click('#ask-no');
  await popup.waitForSelector('.form', {timeout: 15000});
  await sleep(500);
  results.otherOriginAfterNo = await page.$eval('[name=password]', (e) => e.value);
  await click(popup, config.formName, 'Login Current Form');
  await popup.waitForSelector('#ask', {timeout: 15000});
  await popup.click('#ask-yes');
  results.otherOriginAfterYes = await until('the filled password', async () =>
      await page.$eval('[name=password]', (e) => e.value)).catch((e) => String(e));
  await sleep(1000);
  results.otherOriginPage = await pageText(page);
  await popup.close().catch(() => {});

  // The https page the second form was saved on (its own certificate): Login Current Form logs
  // in without a question. The same host over plain http: marked, asked about; No sends nothing.
  await page.goto(config.tlsLogin);
  ({popup} = await openPopup(config.tlsLogin));
  results.tlsForms = await formNames(popup);
  results.tlsMarked = await popup.evaluate(() => !!document.querySelector('.form .asks'));
  await click(popup, config.tlsFormName, 'Login Current Form');
  results.tlsAnswer = await until('the welcome', async () =>
      /Welcome alice/.test(await pageText(page)) && 'Welcome alice').catch((e) => String(e));
  await popup.close().catch(() => {});
  await page.goto(config.httpAfterTls);
  ({popup} = await openPopup(config.httpAfterTls));
  results.httpAfterTlsMarked = await popup.evaluate(() => !!document.querySelector('.form .asks'));
  await click(popup, config.tlsFormName, 'Login Current Form');
  await popup.waitForSelector('#ask', {timeout: 15000});
  results.httpAfterTlsQuestion = await popup.evaluate(() =>
      document.querySelector('#ask').textContent);
  await popup.click('#ask-no');
  await popup.waitForSelector('.form', {timeout: 15000});
  await sleep(500);
  results.httpAfterTlsAfterNo = await page.$eval('[name=password]', (e) => e.value);
  await popup.close().catch(() => {});

  // A page on another host: no form, and asking for one anyway is refused.
  await page.goto(config.otherHost);
  const other = await openPopup(config.otherHost);
  results.otherHostText = await other.popup.evaluate(() => document.querySelector('main').innerText);
  results.otherHostForms = await formNames(other.popup);
  results.otherHostFill = await other.popup.evaluate((tabId, formId) =>
      chrome.runtime.sendMessage({cmd: 'run', tabId, formId, action: 5}), other.tabId,
      config.formId);
  await sleep(1000);
  results.otherHostPage = await pageText(page);

  // Another extension asking for the host.
  if (!firefox) {
    const otherWorker = await workerOf(OTHER_ID);
    results.otherExtension = await otherWorker.evaluate(() => self.tryHost());
  }

  // A login typed by hand on a page with no form stored: after it, one offer to save it.
  await page.goto(config.otherHost);
  await page.bringToFront();
  await page.type('[name=username]', config.user);
  await page.type('[name=password]', config.password);
  await Promise.all([page.waitForNavigation(),
                     page.$eval('[name=go]', (button) => button.click())]);
  ({popup} = await openPopup(page.url()));
  results.offers = await popup.evaluate(() =>
      ['#offer', '#save-page', '#empty'].filter((s) => document.querySelector(s)));
  await popup.close().catch(() => {});

  // Generate Password: VaultCore's generator opens with a password of the user's settings
  // (16 digits) already made; Return takes it into the page's field. Meanwhile another popup
  // says at once what VaultCore waits for.
  await page.goto(config.login);
  await page.focus('[name=password]');
  ({popup} = await openPopup(config.login));
  await popup.click('#generate');
  await windowTitled('Password Generator');
  const second = await openPopup(config.login);
  results.busyText = await mainText(second.popup);
  await second.popup.close().catch(() => {});
  results.generator = await answerWindow('Password Generator', ['Return']);
  results.generated = await until('the generated password', () =>
      page.$eval('[name=password]', (e) => e.value)).catch((e) => String(e));
  // The host ends while its window is open: the answer the popup shows is in words of its own.
  const pending = popup.evaluate((tabId) => chrome.runtime.sendMessage({cmd: 'generate', tabId}),
                                 await tabIdOf(config.login));
  results.hostKilled = await killOwnerOf('Password Generator');
  results.hostEndedAnswer = await pending;
  await popup.close().catch(() => {});

  // Lock while the passwords file has gone: the popup says it is locked, why, and that the
  // file is missing; a fill is answered "locked".
  await page.goto(config.login);
  ({popup} = await openPopup(config.login));
  fs.renameSync(config.database, config.database + '.away');
  await popup.click('#lock');
  await popup.waitForSelector('#locked', {timeout: 15000});
  results.lockedText = await mainText(popup);
  if (config.screenshots) {
    await popup.setViewport({width: 420, height: 240});
    await popup.screenshot({path: `${config.screenshots}/extension_locked.png`});
  }
  fs.renameSync(config.database + '.away', config.database);
  results.lockedFill = await popup.evaluate((tabId, formId) =>
      chrome.runtime.sendMessage({cmd: 'run', tabId, formId, action: 5}),
      await tabIdOf(config.login), config.formId);

  // Log On…: VaultCore's logon window; meanwhile another popup says so at once, and Escape
  // there leaves it locked.
  await popup.click('#unlock');
  results.logonShown = !!(await windowTitled('Log On'));
  const another = await openPopup(config.login);
  results.busyDuringLogon = await mainText(another.popup);
  await another.popup.close().catch(() => {});
  results.logonClosed = await answerWindow('Log On', ['Escape']);
} catch (e) {
  results.failure = String(e && e.stack || e);
  results.failedAt = Object.keys(results).join(',');
} finally {
  // A window of VaultCore a failed step left open would keep its host (and the output the
  // test reads) alive: its program is ended, by its id.
  for (const title of VAULTCORE_WINDOWS) {
    const open = await run('xdotool', ['search', '--onlyvisible', '--name', title], 3000);
    if (open.ok && open.stdout.trim()) {
      results.leftOpen = (results.leftOpen || []).concat(title);
      await killOwnerOf(title);
    }
  }
  await browser.close().catch(() => {});
}
console.log(JSON.stringify(results));
