// Parses one M3U file with iptv-playlist-parser and prints counts, as lumora-tool m3u does.
const fs = require('fs');
const parser = require('iptv-playlist-parser');

const text = fs.readFileSync(process.argv[2], 'utf8');
const result = parser.parse(text);
let live = 0, movies = 0, series = 0;
for (const item of result.items) {
  const url = item.url || '';
  if (url.includes('/movie') || url.includes('vod') || url.includes('=movie')) movies++;
  else if (url.includes('/series/')) series++;
  else live++;
}
console.log(`items: ${result.items.length}`);
console.log(`channels: ${live}, movies: ${movies}, episodes: ${series}`);
