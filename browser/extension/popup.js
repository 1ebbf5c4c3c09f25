// The popup: the web forms stored for the page with the toolbar's seven actions, Save for a
// login form just submitted, the password generator, Lock, and pairing or unlocking when
// needed. It works on the active tab (or the tab named by ?tab=, when opened as a page).
'use strict';

// The toolbar's actions, by number, in its order.
const ACTIONS = [
  [1, 'Go & Login'], [2, 'Login in New Window'], [3, 'Go & Fill'], [4, 'Fill in New Window'],
  [5, 'Login Current Form'], [6, 'Fill Current Form'], [7, 'Go to'],
];

const content = document.getElementById('content');
let tabId = null;

function send(message) {
  return chrome.runtime.sendMessage(Object.assign({tabId}, message));
}

function element(tag, props = {}, children = []) {
  const e = document.createElement(tag);
  Object.assign(e, props);
  for (const c of children) e.append(c);
  return e;
}

function show(...nodes) {
  content.replaceChildren(...nodes);
}

function status(text, isError) {
  const note = document.getElementById('status') || element('p', {id: 'status'});
  note.className = isError ? 'error' : 'note';
  note.textContent = text;
  content.append(note);
}

async function run(formId, action, confirmed = false) {
  const answer = await send({cmd: 'run', formId, action, confirmed});
  if (answer && answer.error) return status(answer.error === 'locked' ?
      'VaultCore is locked.' : answer.error, true);
  if (answer && answer.ask) return ask(answer.ask, () => run(formId, action, true));
  window.close();
}

// VaultCore's question before a login goes into another origin than its own, with Yes and No.
function ask(question, yes) {
  const yesButton = element('button', {type: 'button', id: 'ask-yes', textContent: 'Yes',
                                       onclick: yes});
  const noButton = element('button', {type: 'button', id: 'ask-no', textContent: 'No',
                                      onclick: () => refresh()});
  show(element('p', {className: 'note', id: 'ask', textContent: question}),
       element('div', {className: 'actions'}, [yesButton, noButton]));
  noButton.focus();
}

function formRow(form) {
  const actions = ACTIONS.map(([number, text]) => element('button', {
    type: 'button', textContent: text, className: number === form.action ? 'default' : '',
    title: number === form.action ? 'The default action of this form' : '',
    onclick: () => run(form.id, number),
  }));
  const makeDefault = element('select', {title: 'Default action'}, ACTIONS.map(([n, t]) =>
      element('option', {value: String(n), textContent: t, selected: n === form.action})));
  makeDefault.onchange = async () => {
    await send({cmd: 'setAction', formId: form.id, value: Number(makeDefault.value)});
    refresh();
  };
  return element('div', {className: 'form'}, [
    element('div', {className: 'name', textContent: form.name}),
    ...(form.fill === 'asks' ? [element('div', {
      className: 'note asks',
      textContent: 'Saved for another address of this site: filling it here asks first.',
    })] : []),
    element('div', {className: 'actions'}, actions),
    element('label', {className: 'note'}, ['Default: ', makeDefault]),
  ]);
}

async function refresh() {
  let state;
  try {
    state = await send({cmd: 'state'});
  } catch (e) {
    state = {error: String(e)};
  }
  if (!state || state.error) {
    show(element('p', {className: 'error', textContent: (state && state.error) ||
        'VaultCore did not answer.'}));
    return;
  }
  if (!state.paired) {
    const pair = element('button', {type: 'button', id: 'pair', textContent: 'Pair with VaultCore'});
    pair.onclick = async () => {
      const {code} = await send({cmd: 'pairingCode'});
      show(element('p', {className: 'note', id: 'pairing-note',
                         textContent: 'Confirm the pairing in the VaultCore window if it shows ' +
                                      'the same code:'}),
           element('p', {className: 'code', id: 'pairing-code', textContent: code}));
      const answer = await send({cmd: 'pair'});
      if (answer.error) return status(answer.error, true);
      refresh();
    };
    show(element('p', {className: 'note',
                       textContent: 'This browser is not paired with VaultCore yet.'}), pair);
    return;
  }
  if (state.locked) {
    const unlock = element('button', {type: 'button', id: 'unlock', textContent: 'Log On…'});
    unlock.onclick = async () => {
      const answer = await send({cmd: 'unlock'});
      if (answer.error) return status(answer.error, true);
      refresh();
    };
    show(element('p', {className: 'note', textContent: 'VaultCore is locked.'}), unlock);
    return;
  }
  const nodes = [];
  if (state.offerSave) {
    const save = element('button', {type: 'button', id: 'save', textContent: 'Save Web Form…'});
    save.onclick = async () => {
      const answer = await send({cmd: 'save'});
      if (answer.error) return status(answer.error, true);
      refresh();
    };
    nodes.push(element('p', {className: 'note'}, ['You just logged in here. ', save]));
  }
  if (!state.forms.length) {
    nodes.push(element('p', {className: 'note', id: 'empty',
                             textContent: state.why || 'No web forms are stored for this page.'}));
    const save = element('button', {type: 'button', textContent: 'Save This Page\'s Form…'});
    save.onclick = async () => {
      const answer = await send({cmd: 'save'});
      if (answer.error) return status(answer.error, true);
      refresh();
    };
    if (/^https?:/.test(state.url)) nodes.push(save);
  }
  nodes.push(...state.forms.map(formRow));
  show(...nodes);
}

document.getElementById('generate').onclick = async () => {
  const answer = await send({cmd: 'generate', insert: true});
  if (answer.error) status(answer.error === 'locked' ? 'VaultCore is locked.' : answer.error, true);
};
document.getElementById('lock').onclick = async () => {
  await send({cmd: 'lock'});
  refresh();
};

(async () => {
  const named = Number(new URLSearchParams(location.search).get('tab'));
  if (named) {
    tabId = named;
  } else {
    const [active] = await chrome.tabs.query({active: true, currentWindow: true});
    tabId = active ? active.id : null;
  }
  refresh();
})();
