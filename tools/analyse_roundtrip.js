// `vela-cli analyse --all` of PGN files, read back: for every game, chess.js must read the same main line from
// the analysed text as from the original, with an [%eval] in the comment after each move, and Vela's reader
// (`vela-cli pgn`) must give the same names, moves and final position for both.
//   npm install chess.js@1 (in a folder of its own) and NODE_PATH=THAT/node_modules
//   node tools/analyse_roundtrip.js [--depth D] FILE...        VELA=path of vela-cli; depth 8 by default
// chess.js reads no two comments in a row: they are joined before it reads them, as tools/pgn_roundtrip.js does.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Chess } = require('chess.js');

const cli = process.env.VELA || path.join(__dirname, '..', 'build', 'vela-cli');
const run = (args) => execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
const scratch = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vela-analyse-')), 'analysed.pgn');

let files = process.argv.slice(2), depth = '8';
if (files[0] === '--depth') [depth, files] = [files[1], files.slice(2)];

// The games of a PGN text: a new one begins at a tag after move text.
function splitGames(text) {
    const games = [];
    let cur = [], inMoves = false;
    for (const l of text.replace(/\r/g, '').split('\n')) {
        if (l.startsWith('[') && inMoves) {
            games.push(cur.join('\n'));
            cur = [];
            inMoves = false;
        }
        if (!l.startsWith('[') && l.trim() !== '') inMoves = true;
        cur.push(l);
    }
    if (cur.join('').trim() !== '') games.push(cur.join('\n'));
    return games;
}

function chessJsRead(pgn) {
    const c = new Chess();
    try {
        c.loadPgn(pgn.replace(/\}\s*\{/g, ' '));
    } catch (e) {
        return { error: String(e.message || e) };
    }
    const evals = c.getComments().filter((x) => /\[%eval (#-?\d+|-?\d+\.\d\d)\]/.test(x.comment || '')).length;
    return { moves: c.history(), evals };
}

const totals = { files: 0, games: 0, velaSame: 0, chessJsCompared: 0, moves: 0, chessJsSame: 0, evalsEveryMove: 0, marks: 0 };
const failures = [];
for (const file of files) {
    totals.files++;
    const count = run(['pgn', '--list', file]).split('\n').filter((l) => l).length;
    const analysed = run(['analyse', '--depth', depth, '--all', file]);
    fs.writeFileSync(scratch, analysed);
    const originals = splitGames(fs.readFileSync(file, 'utf8'));
    const outputs = splitGames(analysed);
    totals.marks += (analysed.match(/ \$[246]\b/g) || []).length;
    if (outputs.length !== count) failures.push(`${file}: ${count} games in, ${outputs.length} out`);
    for (let k = 1; k <= Math.min(count, outputs.length); ++k) {
        totals.games++;
        if (run(['pgn', '--game', String(k), file]) === run(['pgn', '--game', String(k), scratch])) totals.velaSame++;
        else failures.push(`${file} game ${k}: Vela's reader reads the analysis differently`);
        if (count !== originals.length) continue;  // text the split cannot pair with the games
        const a = chessJsRead(originals[k - 1]), b = chessJsRead(outputs[k - 1]);
        if (a.error) continue;  // chess.js cannot read the original: nothing to compare with
        totals.chessJsCompared++;
        totals.moves += a.moves.length;
        if (!b.error && a.moves.join(' ') === b.moves.join(' ')) totals.chessJsSame++;
        else failures.push(`${file} game ${k}: chess.js reads another line` + (b.error ? ` (${b.error})` : ''));
        if (!b.error && b.evals === b.moves.length) totals.evalsEveryMove++;
        else failures.push(`${file} game ${k}: ${b.evals} [%eval] for ${b.moves ? b.moves.length : 0} moves`);
    }
}
console.log(JSON.stringify(totals));
for (const f of failures) console.log(f);
process.exitCode = failures.length ? 1 : 0;
