// Writes PGN files as another program writes them, for the reader's tests: games played by chess.js (random
// legal moves from a fixed seed, and scripted ones with every kind of move), with its headers (it writes quotes
// in values without escapes), comments and results, and a table of what each game holds as chess.js sees it.
//   npm install chess.js@1 && node tools/make_chessjs_pgn.js tests/data/pgn
// The files are committed; the tests read them and need no npm.
'use strict';
const fs = require('fs');
const path = require('path');
const { Chess } = require('chess.js');

const out = process.argv[2] || 'tests/data/pgn';

// A small fixed generator, so the files are the same on every run.
let seed = 20240501;
function random(n) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
}

function resultOf(chess) {
    if (chess.isCheckmate()) return chess.turn() === 'w' ? '0-1' : '1-0';
    if (chess.isDraw() || chess.isStalemate()) return '1/2-1/2';
    return '*';
}

function randomGame(number, fen) {
    const chess = fen ? new Chess(fen) : new Chess();
    chess.setHeader('Event', 'chess.js test ' + number);
    chess.setHeader('Site', 'Random "moves" \\ play');
    chess.setHeader('Date', '2024.05.' + String(number).padStart(2, '0'));
    chess.setHeader('Round', String(number));
    chess.setHeader('White', 'Random White ' + number);
    chess.setHeader('Black', 'Random Black ' + number);
    const plies = 20 + random(140);
    for (let i = 0; i < plies && !chess.isGameOver(); ++i) {
        const moves = chess.moves();
        // Promotions and castling are preferred when offered, so that the files hold them.
        const special = moves.filter((m) => m.includes('=') || m.startsWith('O-O'));
        chess.move(special.length && random(2) ? special[random(special.length)] : moves[random(moves.length)]);
        if (random(6) === 0) chess.setComment('move ' + (i + 1) + (random(2) ? ' (a note)' : ' {none}'.replace(/[{}]/g, '')));
    }
    chess.setHeader('Result', resultOf(chess));
    return chess;
}

function scriptedGame(name, fen, moves, comments) {
    const chess = fen ? new Chess(fen) : new Chess();
    chess.setHeader('Event', name);
    chess.setHeader('White', name + ' White');
    chess.setHeader('Black', name + ' Black');
    moves.forEach((m, i) => {
        chess.move(m);
        if (comments && comments[i]) chess.setComment(comments[i]);
    });
    chess.setHeader('Result', resultOf(chess));
    return chess;
}

const files = {
    // Without a width each game's move text is one line; chess.js's wrapping can glue a move to the next move
    // number after a comment ("f57."), so it is used only where it was seen to come out right.
    'chessjs_random.pgn': { newline: '\n', width: 0, games: [] },
    'chessjs_fen_black.pgn': { newline: '\n', width: 0, games: [] },
    'chessjs_crlf.pgn': { newline: '\r\n', width: 72, games: [] },
};
for (let n = 1; n <= 8; ++n) files['chessjs_random.pgn'].games.push(randomGame(n));
for (const fen of ['r3k2r/pppq1ppp/2n2n2/3pp3/1b1PP1b1/2N2N2/PPPQBPPP/R3K2R b KQkq - 3 9',
                   '4k3/1P6/8/3pP3/8/8/6p1/4K3 b - e3 0 57',
                   '8/8/8/4k3/8/8/4K3/8 b - - 10 80'])
    files['chessjs_fen_black.pgn'].games.push(randomGame(files['chessjs_fen_black.pgn'].games.length + 9, fen));
files['chessjs_crlf.pgn'].games.push(
    scriptedGame('Specials', null,
                 ['e4', 'Nf6', 'e5', 'd5', 'exd6', 'Nc6', 'dxc7', 'e5', 'Nf3', 'Bd6', 'Bc4', 'Qe7', 'O-O', 'Bg4',
                  'c8=N', 'O-O', 'Nxe7+', 'Bxe7', 'd4', 'e4', 'Re1', 'exf3', 'Qxf3', 'Bxf3'],
                 {4: 'en passant', 14: 'under-promotion', 15: 'castling'}),
    scriptedGame('Mate', null, ['f3', 'e5', 'g4', 'Qh4#']),
    scriptedGame('Promotion', '8/P6k/8/8/8/8/6Kp/8 w - - 0 60', ['a8=Q', 'h1=Q+', 'Kxh1', 'Kg6', 'Qb7'],
                 {0: 'queen', 1: 'and another'}));

fs.mkdirSync(out, { recursive: true });
const table = ['# file\tgame\tplies\twhite\tblack\tresult\tfinal FEN'];
for (const [name, file] of Object.entries(files)) {
    const texts = file.games.map((g) => g.pgn({ newline: file.newline, maxWidth: file.width }) + file.newline);
    fs.writeFileSync(path.join(out, name), texts.join(file.newline));
    file.games.forEach((g, i) => {
        const h = g.getHeaders();
        table.push([name, i + 1, g.history().length, h.White, h.Black, h.Result, g.fen()].join('\t'));
    });
}
fs.writeFileSync(path.join(out, 'chessjs_expected.tsv'), table.join('\n') + '\n');
