// The extension's background: the one link to the native host (vaultcore-native-host), and
// the commands of the popup. Every request after pairing goes out in a box for the host's key
// with a fresh nonce and a growing number; a reply counts only when it opens with that key and
// answers that number.
'use strict';
if (typeof importScripts === 'function' && typeof VaultCoreBox === 'undefined')
  importScripts('box.js');

const HOST_NAME = 'com.vaultcore.native_host';
// A Go & Fill / Go & Login waits this long for its page.
const PENDING_MS = 60000;
// A submitted login form stays on offer for saving this long.
const OFFER_MS = 120000;

// What the user reads when the link to VaultCore fails: never the browser's own text.
const HOST_MISSING = 'VaultCore\'s browser integration is not installed. Run ' +
    '`VaultCore browser-integration install` in a terminal, then open this popup again.';
const HOST_FORBIDDEN = 'VaultCore\'s browser integration does not admit this extension. Run ' +
    '`VaultCore browser-integration install` in a terminal, then open this popup again.';
const HOST_ENDED = 'VaultCore\'s helper for this browser (vaultcore-native-host) ended ' +
    'before it answered. Open this popup again to start it anew.';

function linkFailure(raw) {
  if (/not found|no such native application|not installed/i.test(raw)) return HOST_MISSING;
  if (/forbidden/i.test(raw)) return HOST_FORBIDDEN;
  return HOST_ENDED;
}

// The words for what the host refused, in place of its short technical answers.
function hostRefusal(error) {
  if (/did not pair/.test(error)) return 'The pairing was refused in VaultCore\'s window.';
  if (/could not be stored/.test(error)) return 'VaultCore could not keep the pairing: ' + error;
  if (/refused|not paired/.test(error)) return error;
  return 'VaultCore did not answer as expected (' + error + ').';
}

const Channel = {
  port: null,
  busy: '',  // the window of VaultCore the user is to answer first ('' for none)
  starting: null,  // the hello of the connection being started
  shared: null,
  session: '',
  seq: 0,
  waiting: [],  // [{resolve, reject, seq, raw}] in the order sent

  async keys() {
    const stored = await chrome.storage.local.get(['secretKey', 'hostKey']);
    let secretKey = stored.secretKey ? VaultCoreBox.fromBase64(stored.secretKey) : null;
    if (!secretKey) {
      secretKey = VaultCoreBox.random(32);
      await chrome.storage.local.set({secretKey: VaultCoreBox.toBase64(secretKey)});
    }
    const hostKey = stored.hostKey ? VaultCoreBox.fromBase64(stored.hostKey) : null;
    return {secretKey, hostKey};
  },

  connect() {
    if (this.port) return;
    const port = chrome.runtime.connectNative(HOST_NAME);
    this.port = port;
    port.onMessage.addListener((message) => this.received(message));
    port.onDisconnect.addListener((ended) => {
      // Chromium says why in lastError, Firefox in the port's error.
      const raw = (chrome.runtime.lastError && chrome.runtime.lastError.message) ||
                  (ended && ended.error && ended.error.message) || '';
      if (this.port !== port) return;
      this.port = null;
      this.session = '';
      for (const w of this.waiting.splice(0)) w.reject(new Error(linkFailure(raw)));
    });
  },

  received(message) {
    const w = this.waiting.shift();
    if (!w) return;
    if (w.raw) return w.resolve(message);
    if (!message || typeof message.box !== 'string' || typeof message.nonce !== 'string') {
      // The host refused the request (an unboxed error): the channel starts again.
      this.drop();
      return w.reject(new Error((message && message.error) || 'VaultCore refused the request'));
    }
    let inside = null;
    try {
      const plain = VaultCoreBox.open(VaultCoreBox.fromBase64(message.box),
                                      VaultCoreBox.fromBase64(message.nonce), this.shared);
      inside = plain && JSON.parse(new TextDecoder().decode(plain));
    } catch (e) {
      inside = null;
    }
    if (!inside || inside.re !== w.seq) {
      this.drop();
      return w.reject(new Error('The answer did not come from the paired VaultCore'));
    }
    delete inside.re;
    w.resolve(inside);
  },

  drop() {
    if (this.port) this.port.disconnect();
    this.port = null;
    this.session = '';
    for (const w of this.waiting.splice(0)) w.reject(new Error('VaultCore closed the link'));
  },

  sendRaw(message) {
    this.connect();
    return new Promise((resolve, reject) => {
      this.waiting.push({resolve, reject, raw: true});
      this.port.postMessage(message);
    });
  },

  sendBoxed(request) {
    this.connect();
    const seq = ++this.seq;
    const inside = Object.assign({}, request, {seq});
    if (request.action !== 'hello') inside.session = this.session;
    const nonce = VaultCoreBox.random(VaultCoreBox.NONCE_BYTES);
    const box = VaultCoreBox.seal(new TextEncoder().encode(JSON.stringify(inside)), nonce,
                                  this.shared);
    return new Promise((resolve, reject) => {
      this.waiting.push({resolve, reject, seq});
      this.port.postMessage({nonce: VaultCoreBox.toBase64(nonce), box: VaultCoreBox.toBase64(box)});
    });
  },

  async paired() {
    const {hostKey} = await this.keys();
    return !!hostKey;
  },

  // The code VaultCore's pairing window shows for this extension's key: six digits of the
  // SHA-256 of the public key (its first three bytes, big-endian, modulo one million).
  async pairingCode() {
    const {secretKey} = await this.keys();
    const digest = new Uint8Array(
        await crypto.subtle.digest('SHA-256', VaultCoreBox.publicKeyOf(secretKey)));
    const value = ((digest[0] << 16) | (digest[1] << 8) | digest[2]) % 1000000;
    const digits = String(value).padStart(6, '0');
    return digits.slice(0, 3) + ' ' + digits.slice(3);
  },

  async pair() {
    const {secretKey} = await this.keys();
    this.drop();
    const answer = await this.sendRaw({pair: VaultCoreBox.toBase64(
        VaultCoreBox.publicKeyOf(secretKey))});
    if (!answer || typeof answer.paired !== 'string')
      throw new Error(hostRefusal((answer && answer.error) || 'no pairing'));
    await chrome.storage.local.set({hostKey: answer.paired});
    this.shared = null;
    this.drop();
    return typeof answer.name === 'string' ? answer.name : '';
  },

  async request(request) {
    const {secretKey, hostKey} = await this.keys();
    if (!hostKey) throw new Error('not paired');
    if (!this.shared) this.shared = VaultCoreBox.sharedKey(hostKey, secretKey);
    // One hello per connection, however many requests wait for it (a second one is refused).
    if (!this.port || !this.session) {
      if (!this.starting) {
        this.connect();
        this.seq = 0;
        this.starting = this.sendBoxed({action: 'hello'}).then((hello) => {
          this.session = hello.session;
        }).finally(() => {
          this.starting = null;
        });
      }
      await this.starting;
    }
    return this.sendBoxed(request);
  },
};

// Tells the open popups that something they show has changed.
function announce() {
  chrome.runtime.sendMessage({cmd: 'changed'}).catch(() => {});
}

// The pairing in progress, kept here rather than in the popup: Chromium closes the popup when
// VaultCore's window takes the focus, so the popup shows it again when it is opened again.
// state: 'waiting', then 'paired' (with the name VaultCore keeps the browser under) or
// 'failed' (with the words to show); a finished pairing is shown for a minute.
const SHOWN_MS = 60000;
const Pairing = {
  current: null,

  async start() {
    if (this.current && this.current.state === 'waiting') return this.current;
    const code = await Channel.pairingCode();
    this.current = {state: 'waiting', code};
    Channel.busy = 'pairing';
    Channel.pair().then((name) => {
      this.current = {state: 'paired', code, name, until: Date.now() + SHOWN_MS};
    }, (e) => {
      this.current = {state: 'failed', code, message: String(e && e.message || e),
                      until: Date.now() + SHOWN_MS};
    }).finally(() => {
      Channel.busy = '';
      announce();
    });
    return this.current;
  },

  // What a popup shows of the pairing: the one waiting, or the last result while it is new.
  take() {
    const shown = this.current;
    if (shown && shown.state !== 'waiting' && shown.until < Date.now()) this.current = null;
    return this.current;
  },
};

// A request that opens a window of VaultCore (the logon, Save Web Form, the generator) holds
// the link until the user answers it: meanwhile every popup says so at once instead of
// waiting behind it.
const WINDOWS = {unlock: 'Log On', save: 'Save Web Form', generate: 'Password Generator'};
async function inWindow(cmd, work) {
  Channel.busy = WINDOWS[cmd];
  try {
    return await work();
  } finally {
    Channel.busy = '';
    announce();
  }
}

// Actions of a stored form, as the toolbar numbers them.
const Go = {LOGIN: 1, LOGIN_NEW: 2, FILL: 3, FILL_NEW: 4, LOGIN_HERE: 5, FILL_HERE: 6, GO: 7};

const pending = new Map();  // tab id -> {formId, sourceUrl, submit, until}
const offers = new Map();   // tab id -> {url, title, page, until}

// Fills the tab's page; `confirmed` when the user has agreed to the host's question (a page of
// another origin than the form's, or a login sent elsewhere). A question comes back as {ask}.
async function fillTab(tabId, formId, submit, waitMs, confirmed = false) {
  const tab = await chrome.tabs.get(tabId);
  const page = await chrome.tabs.sendMessage(tabId, {cmd: 'snapshot', waitMs}, {frameId: 0});
  const answer = await Channel.request({action: 'fill', url: tab.url, formId, page, submit,
                                        confirmed});
  if (answer.error || answer.ask) return answer;
  return chrome.tabs.sendMessage(tabId,
                                 {cmd: 'apply', changes: answer.changes, submit: answer.submit},
                                 {frameId: 0});
}

async function runAction(tabId, url, formId, action, confirmed) {
  if (action === Go.LOGIN_HERE || action === Go.FILL_HERE)
    return fillTab(tabId, formId, action === Go.LOGIN_HERE, 3000, confirmed === true);
  const answer = await Channel.request({action: 'address', url, formId});
  if (answer.error) return answer;
  if (!/^https?:\/\//.test(answer.address)) return {error: 'the form has no web address'};
  let target = tabId;
  if (action === Go.LOGIN_NEW || action === Go.FILL_NEW)
    target = (await chrome.tabs.create({url: answer.address})).id;
  else
    await chrome.tabs.update(tabId, {url: answer.address});
  if (action !== Go.GO) {
    pending.set(target, {formId, sourceUrl: url,
                         submit: action === Go.LOGIN || action === Go.LOGIN_NEW,
                         until: Date.now() + PENDING_MS});
  }
  return {opened: answer.address};
}

chrome.tabs.onUpdated.addListener((tabId, info, tab) => {
  if (info.status !== 'complete') return;
  const waiting = pending.get(tabId);
  if (!waiting) return;
  pending.delete(tabId);
  if (Date.now() > waiting.until) return;
  // The page's own address decides in the host whether the form belongs to it. A page that
  // needs the user's yes (it ended up on another origin) is left alone: the badge tells, and
  // the popup's Fill Current Form asks.
  fillTab(tabId, waiting.formId, waiting.submit, 3000).then((answer) => {
    if (answer && answer.ask) chrome.action.setBadgeText({tabId, text: '?'});
  }).catch(() => {});
});
chrome.tabs.onRemoved.addListener((tabId) => {
  pending.delete(tabId);
  offers.delete(tabId);
});

async function handle(message, sender) {
  const tabId = message.tabId;
  // While VaultCore shows one of its windows, nothing else is sent to it.
  if (Channel.busy && !['state', 'submitted', 'changed'].includes(message.cmd))
    return {busy: Channel.busy};
  switch (message.cmd) {
    case 'state': {
      const pairing = Pairing.take();
      if (pairing && pairing.state === 'waiting') return {paired: false, pairing};
      if (Channel.busy) return {busy: Channel.busy};
      if (!(await Channel.paired())) return {paired: false, pairing};
      const tab = await chrome.tabs.get(tabId);
      let answer;
      try {
        answer = await Channel.request({action: 'forms', url: tab.url});
      } catch (e) {
        // VaultCore no longer knows this browser (paired again elsewhere, or its pairing was
        // removed): offer pairing once more.
        if (/not paired|not from the paired extension/.test(String(e.message))) {
          await chrome.storage.local.remove('hostKey');
          Channel.shared = null;
          return {paired: false};
        }
        throw e;
      }
      const offer = offers.get(tabId);
      const canSave = !!offer && offer.until > Date.now() &&
                      new URL(offer.url).origin === new URL(tab.url).origin;
      if (answer.error === 'locked')
        return {paired: true, locked: true, reason: answer.reason || '',
                database: answer.database || '', missing: !!answer.missing, pairing};
      if (answer.error) return {paired: true, error: answer.error};
      return {paired: true, url: tab.url, forms: answer.forms, why: answer.why || '',
              offerSave: canSave, pairing};
    }
    case 'pair':
      return {pairing: await Pairing.start()};
    case 'run': {
      const tab = await chrome.tabs.get(tabId);
      return runAction(tabId, tab.url, message.formId, message.action, message.confirmed);
    }
    case 'setAction': {
      const tab = await chrome.tabs.get(tabId);
      return Channel.request({action: 'setAction', url: tab.url, formId: message.formId,
                              value: message.value});
    }
    case 'save': return inWindow('save', async () => {
      const tab = await chrome.tabs.get(tabId);
      const offer = offers.get(tabId);
      const live = offer && offer.until > Date.now() &&
                   new URL(offer.url).origin === new URL(tab.url).origin ? null : tab;
      const page = live ? await chrome.tabs.sendMessage(tabId, {cmd: 'snapshot', waitMs: 0},
                                                        {frameId: 0})
                        : offer.page;
      offers.delete(tabId);
      chrome.action.setBadgeText({tabId, text: ''});
      return Channel.request({action: 'save', url: live ? tab.url : offer.url,
                              title: live ? tab.title || '' : offer.page.title || '', page});
    });
    case 'generate': return inWindow('generate', async () => {
      const answer = await Channel.request({action: 'generate'});
      if (answer.password && message.insert)
        await chrome.tabs.sendMessage(tabId, {cmd: 'insert', text: answer.password},
                                      {frameId: 0}).catch(() => {});
      return answer;
    });
    case 'lock':
      return Channel.request({action: 'lock'});
    case 'unlock':
      return inWindow('unlock', () => Channel.request({action: 'unlock'}));
    case 'submitted':
      if (sender.tab && sender.frameId === 0) {
        offers.set(sender.tab.id, {url: sender.tab.url, page: message.page,
                                   until: Date.now() + OFFER_MS});
        chrome.action.setBadgeText({tabId: sender.tab.id, text: 'Save'});
      }
      return {};
  }
  return {error: 'unknown command'};
}

chrome.runtime.onMessage.addListener((message, sender, reply) => {
  // Commands come from this extension's own pages and its content script only.
  if (sender.id !== chrome.runtime.id) return false;
  if (message.cmd !== 'submitted' && sender.tab && !sender.url.startsWith(chrome.runtime.getURL('')))
    return false;
  handle(message, sender).then(reply, (e) => reply({error: String(e && e.message || e)}));
  return true;
});
