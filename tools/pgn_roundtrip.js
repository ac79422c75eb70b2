// Every game of the given PGN files through `vela-cli pgn --export`, for the keeping of comments, NAGs and
// variations: Vela's tree of the game (`pgn --tree`) must be the same read from the file and from its export,
// and chess.js must read the same main line and the same comments, by position, from both.
//   npm install chess.js@1 (in a folder of its own) and NODE_PATH=THAT/node_modules
//   node tools/pgn_roundtrip.js $(find /usr/share/pychess -name '*.pgn')      VELA=path of vela-cli
// chess.js reads no two comments in a row: both texts are given to it with such comments joined. A game that
// Vela reads only in part is exported with a comment on where the reading stopped, so its tree has one more.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { Chess } = require('chess.js');

const cli = process.env.VELA || path.join(__dirname, '..', 'build', 'vela-cli');
const run = (args) => execFileSync(cli, args, { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 1 << 28 });
const scratch = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'vela-roundtrip-')), 'game.pgn');

// The games of a file as text: a new one begins at a tag after move text.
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

const norm = (s) => s.replace(/\s+/g, ' ').trim();
function chessJsView(pgn) {
    const c = new Chess();
    try {
        c.loadPgn(pgn.replace(/\}\s*\{/g, ' '));
    } catch (e) {
        return { error: String(e.message || e) };
    }
    // Boards and sides only: castling rights a FEN tag gives but cannot have are dropped by Vela.
    const comments = c.getComments().map((x) => x.fen.split(' ').slice(0, 2).join(' ') + ' | ' + norm(x.comment || ''));
    return { moves: c.history().join(' '), comments: comments.join('\n') };
}

const totals = { files: 0, games: 0, annotated: 0, comments: 0, nags: 0, variations: 0, treeKept: 0, chessJsCompared: 0, chessJsKept: 0 };
const failures = [];
for (const file of process.argv.slice(2)) {
    totals.files++;
    const count = run(['pgn', '--list', file]).split('\n').filter((l) => l).length;
    const originals = splitGames(fs.readFileSync(file, 'utf8'));
    for (let k = 1; k <= count; ++k) {
        totals.games++;
        const tree = run(['pgn', '--tree', '--game', String(k), file]);
        const exported = run(['pgn', '--export', '--game', String(k), file]);
        fs.writeFileSync(scratch, exported);
        const again = run(['pgn', '--tree', scratch]);
        const lines = tree.split('\n');
        const comments = lines.filter((l) => l.startsWith('comment\t')).length;
        const nags = lines.filter((l) => l.startsWith('nag\t')).length;
        const variations = lines.filter((l) => /^move\t[\d.]+\.1\t/.test(l)).length;
        const annotated = comments + nags + variations > 0;
        totals.annotated += annotated;
        totals.comments += comments;
        totals.nags += nags;
        totals.variations += variations;
        if (tree.replace(/^stop\t.*\n/gm, '') === again) totals.treeKept++;
        else failures.push(`${file} game ${k}: the tree of the export differs`);
        if (annotated && count === originals.length) {
            totals.chessJsCompared++;
            const a = chessJsView(originals[k - 1]), b = chessJsView(exported);
            if (!a.error && !b.error && a.moves === b.moves && a.comments === b.comments) totals.chessJsKept++;
            else failures.push(`${file} game ${k}: chess.js reads it differently` + (a.error ? ` (the original: ${a.error})` : '') +
                               (b.error ? ` (the export: ${b.error})` : ''));
        }
    }
}
console.log(JSON.stringify(totals));
for (const f of failures) console.log(f);
