// Parses one XMLTV file with a Node.js XMLTV parser and prints what it found and how long it
// took, file reading included, for guide-bench --node. Usage: node parse.mjs iptv|epg FILE
import fs from 'node:fs';
import { createRequire } from 'node:module';
import { parseXmltv } from '@iptv/xmltv';

const require = createRequire(import.meta.url);
const epgParser = require('epg-parser');

const [which, file] = process.argv.slice(2);
const started = process.hrtime.bigint();
const xml = fs.readFileSync(file, 'utf8');
let channels = 0;
let programmes = 0;
if (which === 'iptv') {
  const result = parseXmltv(xml);
  channels = (result.channels || []).length;
  programmes = (result.programmes || []).length;
} else {
  const result = epgParser.parse(xml);
  channels = (result.channels || []).length;
  programmes = (result.programs || []).length;
}
const ms = Number(process.hrtime.bigint() - started) / 1e6;
console.log(`channels: ${channels}, programmes: ${programmes}, ms: ${ms.toFixed(1)}`);
