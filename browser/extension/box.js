// crypto_box of NaCl (X25519, XSalsa20, Poly1305) in plain JavaScript, byte for byte what
// libsodium's crypto_box_easy writes: the 16-byte tag, then the enciphered text. The extension
// and the native host speak it to each other. Written for short messages: the field arithmetic
// uses BigInt.
'use strict';
(function (global) {
  const P = (1n << 255n) - 19n;

  function mod(a) {
    const r = a % P;
    return r < 0n ? r + P : r;
  }
  function power(base, exponent) {
    let result = 1n;
    base = mod(base);
    while (exponent > 0n) {
      if (exponent & 1n) result = (result * base) % P;
      base = (base * base) % P;
      exponent >>= 1n;
    }
    return result;
  }
  function toNumber(bytes) {
    let n = 0n;
    for (let i = bytes.length - 1; i >= 0; i--) n = (n << 8n) | BigInt(bytes[i]);
    return n;
  }
  function toBytes(n, length) {
    const out = new Uint8Array(length);
    for (let i = 0; i < length; i++) {
      out[i] = Number(n & 255n);
      n >>= 8n;
    }
    return out;
  }

  // X25519 (RFC 7748): the scalar `secret` times the point `u`.
  function scalarMult(secret, u) {
    const k = Uint8Array.from(secret);
    k[0] &= 248;
    k[31] &= 127;
    k[31] |= 64;
    const scalar = toNumber(k);
    const uBytes = Uint8Array.from(u);
    uBytes[31] &= 127;
    const x1 = mod(toNumber(uBytes));
    let x2 = 1n, z2 = 0n, x3 = x1, z3 = 1n, swap = 0n;
    for (let t = 254; t >= 0; t--) {
      const bit = (scalar >> BigInt(t)) & 1n;
      swap ^= bit;
      if (swap) {
        [x2, x3] = [x3, x2];
        [z2, z3] = [z3, z2];
      }
      swap = bit;
      const a = mod(x2 + z2), aa = (a * a) % P;
      const b = mod(x2 - z2), bb = (b * b) % P;
      const e = mod(aa - bb);
      const c = mod(x3 + z3), d = mod(x3 - z3);
      const da = (d * a) % P, cb = (c * b) % P;
      x3 = mod((da + cb) * (da + cb));
      z3 = mod(x1 * mod((da - cb) * (da - cb)));
      x2 = (aa * bb) % P;
      z2 = mod(e * (aa + 121665n * e));
    }
    if (swap) {
      [x2, x3] = [x3, x2];
      [z2, z3] = [z3, z2];
    }
    return toBytes((x2 * power(z2, P - 2n)) % P, 32);
  }

  const BASE_POINT = (() => {
    const b = new Uint8Array(32);
    b[0] = 9;
    return b;
  })();
  const SIGMA = [0x61707865, 0x3320646e, 0x79622d32, 0x6b206574];

  function word(bytes, offset) {
    return (bytes[offset] | (bytes[offset + 1] << 8) | (bytes[offset + 2] << 16) |
            (bytes[offset + 3] << 24)) >>> 0;
  }
  function rotl(x, n) {
    return (x << n) | (x >>> (32 - n));
  }
  function rounds(input) {
    const x = Uint32Array.from(input);
    for (let i = 0; i < 20; i += 2) {
      x[4] ^= rotl(x[0] + x[12], 7); x[8] ^= rotl(x[4] + x[0], 9);
      x[12] ^= rotl(x[8] + x[4], 13); x[0] ^= rotl(x[12] + x[8], 18);
      x[9] ^= rotl(x[5] + x[1], 7); x[13] ^= rotl(x[9] + x[5], 9);
      x[1] ^= rotl(x[13] + x[9], 13); x[5] ^= rotl(x[1] + x[13], 18);
      x[14] ^= rotl(x[10] + x[6], 7); x[2] ^= rotl(x[14] + x[10], 9);
      x[6] ^= rotl(x[2] + x[14], 13); x[10] ^= rotl(x[6] + x[2], 18);
      x[3] ^= rotl(x[15] + x[11], 7); x[7] ^= rotl(x[3] + x[15], 9);
      x[11] ^= rotl(x[7] + x[3], 13); x[15] ^= rotl(x[11] + x[7], 18);
      x[1] ^= rotl(x[0] + x[3], 7); x[2] ^= rotl(x[1] + x[0], 9);
      x[3] ^= rotl(x[2] + x[1], 13); x[0] ^= rotl(x[3] + x[2], 18);
      x[6] ^= rotl(x[5] + x[4], 7); x[7] ^= rotl(x[6] + x[5], 9);
      x[4] ^= rotl(x[7] + x[6], 13); x[5] ^= rotl(x[4] + x[7], 18);
      x[11] ^= rotl(x[10] + x[9], 7); x[8] ^= rotl(x[11] + x[10], 9);
      x[9] ^= rotl(x[8] + x[11], 13); x[10] ^= rotl(x[9] + x[8], 18);
      x[12] ^= rotl(x[15] + x[14], 7); x[13] ^= rotl(x[12] + x[15], 9);
      x[14] ^= rotl(x[13] + x[12], 13); x[15] ^= rotl(x[14] + x[13], 18);
    }
    return x;
  }
  // The Salsa20 input block of a 32-byte key and 16 bytes (nonce and counter, or HSalsa20's
  // input).
  function block(key, sixteen) {
    const s = new Uint32Array(16);
    s[0] = SIGMA[0]; s[5] = SIGMA[1]; s[10] = SIGMA[2]; s[15] = SIGMA[3];
    for (let i = 0; i < 4; i++) {
      s[1 + i] = word(key, 4 * i);
      s[11 + i] = word(key, 16 + 4 * i);
      s[6 + i] = word(sixteen, 4 * i);
    }
    return s;
  }
  function hsalsa20(key, input16) {
    const x = rounds(block(key, input16));
    const out = new Uint8Array(32);
    const picks = [0, 5, 10, 15, 6, 7, 8, 9];
    const view = new DataView(out.buffer);
    picks.forEach((p, i) => view.setUint32(4 * i, x[p], true));
    return out;
  }
  // XSalsa20's key stream for `key` and the 24-byte `nonce`, `length` bytes long.
  function stream(key, nonce, length) {
    const subkey = hsalsa20(key, nonce.subarray(0, 16));
    const out = new Uint8Array(length);
    const sixteen = new Uint8Array(16);
    sixteen.set(nonce.subarray(16, 24), 0);
    for (let offset = 0, counter = 0; offset < length; offset += 64, counter++) {
      const view = new DataView(sixteen.buffer);
      view.setUint32(8, counter >>> 0, true);
      view.setUint32(12, Math.floor(counter / 4294967296), true);
      const input = block(subkey, sixteen);
      const x = rounds(input);
      const bytes = new Uint8Array(64);
      const bytesView = new DataView(bytes.buffer);
      for (let i = 0; i < 16; i++) bytesView.setUint32(4 * i, (x[i] + input[i]) >>> 0, true);
      out.set(bytes.subarray(0, Math.min(64, length - offset)), offset);
    }
    return out;
  }

  function poly1305(message, key) {
    const r = toNumber(key.subarray(0, 16)) & 0x0ffffffc0ffffffc0ffffffc0fffffffn;
    const s = toNumber(key.subarray(16, 32));
    const p = (1n << 130n) - 5n;
    let acc = 0n;
    for (let i = 0; i < message.length; i += 16) {
      const chunk = message.subarray(i, Math.min(i + 16, message.length));
      acc = ((acc + toNumber(chunk) + (1n << BigInt(8 * chunk.length))) * r) % p;
    }
    return toBytes((acc + s) & ((1n << 128n) - 1n), 16);
  }

  function equal(a, b) {
    if (a.length !== b.length) return false;
    let diff = 0;
    for (let i = 0; i < a.length; i++) diff |= a[i] ^ b[i];
    return diff === 0;
  }

  const ZERO16 = new Uint8Array(16);

  const Box = {
    NONCE_BYTES: 24,
    random(length) {
      const out = new Uint8Array(length);
      global.crypto.getRandomValues(out);
      return out;
    },
    // A new key pair: {publicKey, secretKey}.
    keyPair() {
      const secretKey = Box.random(32);
      return {publicKey: scalarMult(secretKey, BASE_POINT), secretKey};
    },
    publicKeyOf(secretKey) {
      return scalarMult(secretKey, BASE_POINT);
    },
    // The key two parties share (crypto_box_beforenm).
    sharedKey(theirPublic, mySecret) {
      return hsalsa20(scalarMult(mySecret, theirPublic), ZERO16);
    },
    // crypto_box_easy_afternm: tag and enciphered text.
    seal(message, nonce, shared) {
      const keyStream = stream(shared, nonce, message.length + 32);
      const cipher = new Uint8Array(message.length);
      for (let i = 0; i < message.length; i++) cipher[i] = message[i] ^ keyStream[32 + i];
      const out = new Uint8Array(16 + message.length);
      out.set(poly1305(cipher, keyStream.subarray(0, 32)), 0);
      out.set(cipher, 16);
      return out;
    },
    // crypto_box_open_easy_afternm: the message, or null when the box does not open.
    open(box, nonce, shared) {
      if (box.length < 16 || nonce.length !== 24) return null;
      const cipher = box.subarray(16);
      const keyStream = stream(shared, nonce, cipher.length + 32);
      if (!equal(poly1305(cipher, keyStream.subarray(0, 32)), box.subarray(0, 16))) return null;
      const out = new Uint8Array(cipher.length);
      for (let i = 0; i < cipher.length; i++) out[i] = cipher[i] ^ keyStream[32 + i];
      return out;
    },
    toBase64(bytes) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000)
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    },
    fromBase64(text) {
      const binary = atob(text);
      const out = new Uint8Array(binary.length);
      for (let i = 0; i < binary.length; i++) out[i] = binary.charCodeAt(i);
      return out;
    },
  };
  global.VaultCoreBox = Box;
})(typeof self !== 'undefined' ? self : globalThis);
