// The same corpus through the JavaScript engine's URL class, in a loop, as
// URLs per second. Usage: node node_url_bench.mjs CORPUS.json [SECONDS]
import { readFileSync } from 'node:fs';

const [corpusPath, secondsArg] = process.argv.slice(2);
const seconds = Number(secondsArg ?? 2);
const entries = JSON.parse(readFileSync(corpusPath, 'utf8')).map((e) => [e[0], e[1] ?? null]);

function parse([input, base]) {
  try {
    return (base === null ? new URL(input) : new URL(input, base)).href.length;
  } catch {
    return -1;
  }
}
const valid = entries.filter((e) => parse(e) >= 0);

function measure(name, list) {
  let sink = 0;
  for (let i = 0; i < 200; ++i) for (const e of list) sink += parse(e);  // warm-up
  let parsed = 0;
  const start = process.hrtime.bigint();
  const budget = BigInt(Math.round(seconds * 1e9));
  let elapsed = 0n;
  while (elapsed < budget) {
    for (const e of list) sink += parse(e);
    parsed += list.length;
    elapsed = process.hrtime.bigint() - start;
  }
  const perSecond = parsed / (Number(elapsed) / 1e9);
  console.log(`${name.padEnd(22)} ${(perSecond / 1e6).toFixed(2)} M URLs/s ` +
    `(${(1e9 / perSecond).toFixed(0)} ns per URL, corpus ${list.length}, check ${sink % 7})`);
}

console.log(`node ${process.version} URL class:`);
measure('all corpus entries', entries);
measure('valid entries only', valid);
measure('entry URL', [['https://app.talvenor.com/', null]]);
