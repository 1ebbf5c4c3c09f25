// The page side of the extension: reads the page's forms (those of the page and of its frames
// of the same origin, forms built by scripts included) for the native host, applies what the
// host's filling changed, submits the way the page itself does, and reports a submitted login
// form so that the user can save it.
'use strict';
(() => {
  if (window.__vaultCoreContent) return;
  window.__vaultCoreContent = true;

  // The forms of the last snapshot, as read: [[control, ...], ...].
  let snapshotForms = [];
  // Set while a form filled from VaultCore is being submitted: it is stored already.
  let submittingStored = false;

  // This document and the documents of its frames that scripts of this origin may read.
  function documents(doc, out = []) {
    out.push(doc);
    for (const frame of doc.querySelectorAll('iframe, frame')) {
      let inner = null;
      try {
        inner = frame.contentDocument;
      } catch (e) {
        inner = null;
      }
      if (inner && inner.location.origin === window.location.origin) documents(inner, out);
    }
    return out;
  }

  function describe(control) {
    const tag = control.tagName.toLowerCase();
    const base = {tag, name: control.getAttribute('name') || ''};
    if (tag === 'input') {
      // The id, autocomplete and disabled state let a login without captured inputs find its
      // user-name and password inputs.
      return Object.assign(base, {type: control.type, value: control.value,
                                  checked: !!control.checked, id: control.id || '',
                                  autocomplete: control.getAttribute('autocomplete') || '',
                                  disabled: !!control.disabled});
    }
    if (tag === 'select') {
      return Object.assign(base, {
        multiple: control.multiple,
        options: Array.from(control.options, (o) => ({value: o.value, selected: o.selected})),
      });
    }
    return base;
  }

  function readPage() {
    snapshotForms = [];
    const forms = [];
    for (const doc of documents(document)) {
      for (const form of doc.forms) {
        const controls = Array.from(form.elements);
        snapshotForms.push(controls);
        forms.push({action: form.getAttribute('action') || '', controls: controls.map(describe)});
      }
    }
    return {title: document.title, forms};
  }

  function hasLoginForm() {
    return documents(document).some((doc) => doc.querySelector('form input[type=password]'));
  }

  // Waits up to `ms` for a login form to appear (pages that build theirs by script).
  function waitForLoginForm(ms) {
    return new Promise((resolve) => {
      if (hasLoginForm()) return resolve(true);
      const started = Date.now();
      const timer = setInterval(() => {
        if (hasLoginForm() || Date.now() - started > ms) {
          clearInterval(timer);
          resolve(hasLoginForm());
        }
      }, 100);
    });
  }

  function fire(control, type) {
    control.dispatchEvent(new Event(type, {bubbles: true}));
  }

  function submitForm(form) {
    const button = Array.from(form.elements).find(
        (e) => (e.tagName === 'BUTTON' && (e.type || 'submit') === 'submit') ||
               (e.tagName === 'INPUT' && (e.type === 'submit' || e.type === 'image')));
    if (button) button.click();
    else if (form.requestSubmit) form.requestSubmit();
    else form.submit();
  }

  function apply(changes, submit) {
    for (const change of changes) {
      const control = (snapshotForms[change.form] || [])[change.control];
      if (!control) continue;
      control.focus && control.focus();
      if ('checked' in change) control.checked = change.checked;
      if ('value' in change) control.value = change.value;
      fire(control, 'input');
      fire(control, 'change');
    }
    if (submit >= 0 && snapshotForms[submit] && snapshotForms[submit][0]) {
      const form = snapshotForms[submit][0].form;
      if (form) {
        setTimeout(() => {
          submittingStored = true;
          try {
            submitForm(form);
          } finally {
            submittingStored = false;
          }
        }, 0);
      }
    }
    return {applied: changes.length, submitted: submit >= 0};
  }

  // A login form submitted by the user: offered for saving.
  function watchSubmissions(doc) {
    doc.addEventListener('submit', (event) => {
      const form = event.target;
      if (submittingStored) return;
      if (!form.querySelector || !form.querySelector('input[type=password]')) return;
      const filled = Array.from(form.querySelectorAll('input[type=password]')).some((i) => i.value);
      if (!filled) return;
      chrome.runtime.sendMessage({cmd: 'submitted', page: readPage()}).catch(() => {});
    }, true);
  }
  for (const doc of documents(document)) watchSubmissions(doc);

  chrome.runtime.onMessage.addListener((message, sender, reply) => {
    if (message.cmd === 'snapshot') {
      waitForLoginForm(message.waitMs || 0).then(() => reply(readPage()));
      return true;
    }
    if (message.cmd === 'apply') {
      reply(apply(message.changes || [], typeof message.submit === 'number' ? message.submit : -1));
      return false;
    }
    if (message.cmd === 'insert') {
      const target = document.activeElement;
      if (target && target.tagName === 'INPUT') {
        target.value = message.text;
        fire(target, 'input');
        fire(target, 'change');
        reply({inserted: true});
      } else {
        reply({inserted: false});
      }
      return false;
    }
    return false;
  });
})();
