// The user's own version of the data files, kept in the browser (IndexedDB)
// so that a reload of the page plays it again. Each file is kept under its
// name ("omena.dat", "tune.dat"); a file not kept is the shipped one.
//
// Where the browser keeps nothing (a private window that refuses storage,
// an old browser), the edits last as long as the page, and `kept()` says so.

const DATABASE = "swirl";
const STORE = "data-files";

let opening = null;

function open() {
  if (!opening) {
    opening = new Promise((resolve, reject) => {
      if (typeof indexedDB === "undefined") {
        reject(new Error("this browser keeps no data for pages"));
        return;
      }
      const request = indexedDB.open(DATABASE, 1);
      request.onupgradeneeded = () => request.result.createObjectStore(STORE);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error || new Error("the browser's storage cannot be opened"));
    });
    opening.catch(() => {
      opening = null;
    });
  }
  return opening;
}

function run(mode, work) {
  return open().then((db) => new Promise((resolve, reject) => {
    const transaction = db.transaction(STORE, mode);
    const result = work(transaction.objectStore(STORE));
    transaction.oncomplete = () => resolve(result.result);
    transaction.onerror = () => reject(transaction.error);
    transaction.onabort = () => reject(transaction.error || new Error("the browser's storage refused the change"));
  }));
}

// The kept files: { "omena.dat": Uint8Array, ... }; empty when none is kept
// or the browser keeps nothing.
export async function keptFiles(names) {
  const files = {};
  try {
    for (const name of names) {
      const bytes = await run("readonly", (store) => store.get(name));
      if (bytes instanceof Uint8Array || bytes instanceof ArrayBuffer) files[name] = new Uint8Array(bytes);
    }
  } catch {
    // nothing kept, or nothing can be: the shipped files play
  }
  return files;
}

// Keeps `bytes` as the file `name`. Gives an empty string, or why it could not.
export async function keepFile(name, bytes) {
  try {
    await run("readwrite", (store) => store.put(bytes, name));
    return "";
  } catch (e) {
    return `the browser did not keep ${name} (${e.message || e}); it lasts as long as this page`;
  }
}

// Forgets the kept files: the shipped ones play again.
export async function forgetFiles(names) {
  try {
    for (const name of names) await run("readwrite", (store) => store.delete(name));
    return "";
  } catch (e) {
    return `the browser did not forget the edited files (${e.message || e})`;
  }
}
