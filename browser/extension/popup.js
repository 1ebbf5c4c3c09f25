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

// The words for an error a command answered with.
function failure(answer) {
  if (answer.busy) return busyText(answer.busy);
  if (answer.error === 'locked') return 'Locked in VaultCore. ' + lockReason(answer.reason);
  return answer.error;
}

function busyText(window) {
  if (window === 'pairing') return 'VaultCore is asking you to confirm a pairing in its window.';
  return 'VaultCore is waiting for you in its ' + window + ' window: answer it there first.';
}

// Why the session ended, as the host says it.
function lockReason(reason) {
  switch (reason) {
    case 'hand': return 'It was locked by hand.';
    case 'idle': return 'It locked itself after a time without use.';
    case 'ended': return 'The VaultCore program that was logged on has ended.';
  }
  return 'Nobody is logged on.';
}

async function run(formId, action, confirmed = false) {
  const answer = await send({cmd: 'run', formId, action, confirmed});
  if (answer && (answer.error || answer.busy)) return status(failure(answer), true);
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

// The pairing as the background keeps it: waiting for the user's answer in VaultCore's window
// (the popup may have been closed meanwhile), or its result.
function pairingNodes(pairing) {
  if (!pairing) return [];
  if (pairing.state === 'waiting')
    return [element('p', {className: 'note', id: 'pairing-note',
                          textContent: 'Confirm the pairing in the VaultCore window if it shows ' +
                                       'the same code:'}),
            element('p', {className: 'code', id: 'pairing-code', textContent: pairing.code})];
  if (pairing.state === 'paired')
    return [element('p', {className: 'note', id: 'pairing-result',
                          textContent: 'Paired with VaultCore, which keeps this browser as "' +
                                       pairing.name + '".'})];
  return [element('p', {className: 'error', id: 'pairing-result', textContent: pairing.message})];
}

async function refresh() {
  let state;
  try {
    state = await send({cmd: 'state'});
  } catch (e) {
    state = {error: 'VaultCore did not answer.'};
  }
  if (state && state.busy) {
    show(element('p', {className: 'note', id: 'busy', textContent: busyText(state.busy)}));
    return;
  }
  if (!state || state.error) {
    show(element('p', {className: 'error', id: 'failure', textContent: (state && state.error) ||
        'VaultCore did not answer.'}));
    return;
  }
  const pairing = pairingNodes(state.pairing);
  if (!state.paired) {
    if (state.pairing && state.pairing.state === 'waiting') return show(...pairing);
    const pair = element('button', {type: 'button', id: 'pair', textContent: 'Pair with VaultCore'});
    pair.onclick = async () => {
      const answer = await send({cmd: 'pair'});
      if (answer.busy) return status(busyText(answer.busy), true);
      show(...pairingNodes(answer.pairing));
    };
    show(...pairing, element('p', {className: 'note',
                                   textContent: 'This browser is not paired with VaultCore yet.'}),
         pair);
    return;
  }
  if (state.locked) {
    const unlock = element('button', {type: 'button', id: 'unlock', textContent: 'Log On…'});
    unlock.onclick = async () => {
      const answer = await send({cmd: 'unlock'});
      if (answer.error || answer.busy) return status(failure(answer), true);
      refresh();
    };
    const file = state.missing ?
        'The passwords file ' + state.database + ' is missing: Log On… lets you choose it again.' :
        !state.database ? 'No passwords file is chosen yet: Log On… lets you choose one.' : '';
    show(...pairing,
         element('p', {className: 'locked', id: 'locked', textContent: 'Locked in VaultCore'}),
         element('p', {className: 'note', id: 'locked-why', textContent: lockReason(state.reason)}),
         ...(file ? [element('p', {className: 'note', id: 'locked-file', textContent: file})] : []),
         unlock);
    return;
  }
  const nodes = [...pairing];
  if (state.offerSave) {
    const save = element('button', {type: 'button', id: 'save', textContent: 'Save Web Form…'});
    save.onclick = async () => {
      const answer = await send({cmd: 'save'});
      if (answer.error || answer.busy) return status(failure(answer), true);
      refresh();
    };
    nodes.push(element('p', {className: 'note', id: 'offer'}, ['You just logged in here. ', save]));
  }
  // After a login the offer above is the one: no second one for the same form.
  if (!state.forms.length && !state.offerSave) {
    nodes.push(element('p', {className: 'note', id: 'empty',
                             textContent: state.why || 'No web forms are stored for this page.'}));
    const save = element('button', {type: 'button', id: 'save-page',
                                    textContent: 'Save This Page\'s Form…'});
    save.onclick = async () => {
      const answer = await send({cmd: 'save'});
      if (answer.error || answer.busy) return status(failure(answer), true);
      refresh();
    };
    if (/^https?:/.test(state.url)) nodes.push(save);
  }
  nodes.push(...state.forms.map(formRow));
  show(...nodes);
}

document.getElementById('generate').onclick = async () => {
  const answer = await send({cmd: 'generate', insert: true});
  if (answer.error || answer.busy) status(failure(answer), true);
};
document.getElementById('lock').onclick = async () => {
  const answer = await send({cmd: 'lock'});
  if (answer && answer.busy) return status(failure(answer), true);
  refresh();
};

// The background says when a pairing or a window of VaultCore has been answered.
chrome.runtime.onMessage.addListener((message) => {
  if (message && message.cmd === 'changed') refresh();
});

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
