// Differential test: runs every corpus entry through url_dump (our parser)
// and through the JavaScript engine's built-in URL class, and compares the
// fields a page sees. Usage: node compare.mjs URL_DUMP CORPUS.json [KNOWN.json]
//
// KNOWN.json lists the inputs where we differ on purpose, each with the reason
// and the result we must give instead; those are checked against that result.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const FIELDS = ['href', 'protocol', 'username', 'password', 'host', 'hostname', 'port', 'pathname', 'search',
  'hash', 'origin'];

function entryOf(item) {
  if (typeof item === 'string') return { input: item, base: null };
  if (Array.isArray(item)) return { input: item[0], base: item[1] ?? null };
  return { input: item.input, base: item.base ?? null };
}

function reference({ input, base }) {
  try {
    const url = base === null ? new URL(input) : new URL(input, base);
    const out = { failure: false };
    for (const f of FIELDS) out[f] = url[f];
    return out;
  } catch {
    return { failure: true };
  }
}

function differences(ours, theirs) {
  if (ours.failure !== theirs.failure) return [`failure: ours ${ours.failure}, reference ${theirs.failure}`];
  if (ours.failure) return [];
  return FIELDS.filter((f) => ours[f] !== theirs[f])
    .map((f) => `${f}: ours ${JSON.stringify(ours[f])}, reference ${JSON.stringify(theirs[f])}`);
}

const keyOf = ({ input, base }) => JSON.stringify([input, base]);

const [dump, corpusPath, knownPath] = process.argv.slice(2);
if (!dump || !corpusPath) {
  console.error('usage: node compare.mjs URL_DUMP CORPUS.json [KNOWN.json]');
  process.exit(2);
}
const corpus = JSON.parse(readFileSync(corpusPath, 'utf8')).map(entryOf);
const known = new Map();
if (knownPath) {
  for (const k of JSON.parse(readFileSync(knownPath, 'utf8'))) known.set(keyOf(entryOf(k)), k);
}
const lines = execFileSync(dump, [corpusPath], { maxBuffer: 1 << 28 }).toString('utf8').split('\n')
  .filter((line) => line.length > 0).map((line) => JSON.parse(line));
if (lines.length !== corpus.length) {
  console.error(`url_dump printed ${lines.length} results for ${corpus.length} corpus entries`);
  process.exit(1);
}

let agree = 0;
let deliberate = 0;
const failures = [];
corpus.forEach((entry, i) => {
  const ours = lines[i];
  const expectedDifference = known.get(keyOf(entry));
  if (expectedDifference) {
    // Our result must be the stated one, whatever the reference says.
    const wanted = { failure: false, ...expectedDifference.ours };
    const bad = Object.keys(wanted).filter((f) => ours[f] !== wanted[f])
      .map((f) => `known difference not as stated: ${f}: ours ${JSON.stringify(ours[f])}, ` +
        `stated ${JSON.stringify(wanted[f])}`);
    if (bad.length === 0) deliberate += 1;
    else failures.push({ entry, diffs: bad });
    return;
  }
  const diffs = differences(ours, reference(entry));
  if (diffs.length === 0) agree += 1;
  else failures.push({ entry, diffs });
});

for (const { entry, diffs } of failures) {
  console.log(`DIFFERS input=${JSON.stringify(entry.input)} base=${JSON.stringify(entry.base)}`);
  for (const d of diffs) console.log(`    ${d}`);
}
console.log(`url.differential: ${corpus.length} inputs against node ${process.version}: ` +
  `${agree} agree, ${deliberate} deliberate differences as listed, ${failures.length} differ`);
process.exit(failures.length === 0 ? 0 : 1);
