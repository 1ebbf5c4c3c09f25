// Tries the VaultCore native host and reports what happened.
'use strict';
self.tryHost = () => new Promise((resolve) => {
  let port;
  try {
    port = chrome.runtime.connectNative('com.vaultcore.native_host');
  } catch (e) {
    return resolve('refused: ' + e.message);
  }
  port.onMessage.addListener((m) => resolve('answered: ' + JSON.stringify(m)));
  port.onDisconnect.addListener(() =>
    resolve('disconnected: ' + (chrome.runtime.lastError ? chrome.runtime.lastError.message : '')));
  port.postMessage({pair: 'AAAA'});
});
