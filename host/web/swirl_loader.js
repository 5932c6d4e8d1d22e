// Fetching the page's files: the module's script, its wasm and the data
// files, with their progress, and each big file's pre-compressed copy
// (NAME.gz beside NAME) where there is one.
//
// The page asks for NAME.gz first and unpacks it itself, so that a server
// which sends files as they are still sends a quarter of the bytes. A server
// that answers NAME.gz with Content-Encoding: gzip has the browser unpack
// it already (the bytes then do not begin with gzip's signature); one that
// has no NAME.gz gets a second request, for NAME.

// An error that names the file and what went wrong, for the failure screen.
export class LoadError extends Error {}

function describeStatus(response) {
  const text = response.statusText ? ` ${response.statusText}` : "";
  return `the server answered ${response.status}${text}`;
}

async function readBody(response, onBytes) {
  if (!response.body) {
    const bytes = new Uint8Array(await response.arrayBuffer());
    onBytes(bytes.length);
    return bytes;
  }
  const reader = response.body.getReader();
  const parts = [];
  let got = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    parts.push(value);
    got += value.length;
    onBytes(got);
  }
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const p of parts) {
    bytes.set(p, at);
    at += p.length;
  }
  return bytes;
}

async function gunzip(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The bytes of `url`. `progress(got, total)` follows the transfer (total 0
// when the server does not say).
export async function fetchFile(url, { progress = () => {}, compressed = true } = {}) {
  const report = (response) => {
    const total = Number(response.headers.get("Content-Length")) || 0;
    return (got) => progress(got, total);
  };
  let response;
  try {
    if (compressed && typeof DecompressionStream === "function") {
      response = await fetch(`${url}.gz`);
      if (response.ok) {
        const packed = await readBody(response, report(response));
        if (packed.length >= 2 && packed[0] === 0x1f && packed[1] === 0x8b) {
          try {
            return await gunzip(packed);
          } catch (e) {
            throw new LoadError(`cannot load ${url}: its compressed copy ${url}.gz is damaged (${e.message || e})`);
          }
        }
        return packed; // unpacked by the browser on the way
      }
      if (response.status !== 404) throw new LoadError(`cannot load ${url}.gz: ${describeStatus(response)}`);
    }
    response = await fetch(url);
  } catch (e) {
    if (e instanceof LoadError) throw e;
    throw new LoadError(`cannot load ${url}: ${e.message || e}`);
  }
  if (!response.ok) throw new LoadError(`cannot load ${url}: ${describeStatus(response)}`);
  return readBody(response, report(response));
}

// Runs a classic script (the module's glue) once; resolves when it ran.
export function loadScript(url) {
  return new Promise((resolve, reject) => {
    const script = document.createElement("script");
    script.src = url;
    script.onload = () => resolve();
    script.onerror = () => {
      script.remove();
      reject(new LoadError(`cannot load ${url}: the server did not send it`));
    };
    document.head.appendChild(script);
  });
}
