// SPDX-FileCopyrightText: 2026 The brivet authors
// SPDX-License-Identifier: MIT
// The board as the game's read-outs give it, by column, each cell with its
// colour, burst frame and falling: the pairs a swap exchanges and nothing
// else, and those whose swap makes a run. It takes its size from the board
// itself and imports nothing, so that the harness and the tests' own helpers
// share it.

const colorAt = (board, col, row) => (col >= 0 && col < board.length && row >= 0 &&
  row < board[col].length ? board[col][row].color : 0);

// Whether a block at (col, row) of `board` is part of a run of three.
function inRun(board, col, row) {
  const color = colorAt(board, col, row);
  const line = (dc, dr) => {
    let count = 1;
    for (const sign of [-1, 1]) {
      for (let k = 1; colorAt(board, col + sign * k * dc, row + sign * k * dr) === color; k++) count++;
    }
    return count;
  };
  return color !== 0 && (line(1, 0) >= 3 || line(0, 1) >= 3);
}

export function swapped(board, col, row) {
  const copy = board.map((column) => column.map((cell) => ({ ...cell })));
  copy[col][row].color = board[col + 1][row].color;
  copy[col + 1][row].color = board[col][row].color;
  return copy;
}

// Whether (col, row)-(col + 1, row) is a pair of two resting blocks of two
// colours, each on the floor or on a resting block, whose swap makes no run
// and so changes those two cells and nothing else. `quiet: false` asks for
// one whose swap makes a run instead.
export function settledPair(board, col, row, quiet = true) {
  for (const c of [col, col + 1]) {
    for (let r = row; r < board[c].length; r++) {
      const cell = board[c][r];
      if (cell.color <= 0 || cell.falling !== 0 || cell.burst !== 0) return false;
    }
  }
  if (board[col][row].color === board[col + 1][row].color) return false;
  const after = swapped(board, col, row);
  const runs = inRun(after, col, row) || inRun(after, col + 1, row);
  return quiet ? !runs : runs;
}

// The lowest pair whose swap makes a run, else the lowest quiet one.
export function choosePair(board) {
  for (const scoring of [true, false]) {
    for (let row = board[0].length - 1; row >= 0; row--) {
      for (let col = 0; col + 1 < board.length; col++) {
        if (settledPair(board, col, row, !scoring)) return { col, row };
      }
    }
  }
  return null;
}

// The lowest quiet pair with its left cell in `col`, or null.
export function quietPairAt(board, col) {
  for (let row = board[col].length - 1; row >= 0; row--) if (settledPair(board, col, row)) return { col, row };
  return null;
}

// The colours of a row's blocks that rest in `before` (a drop may fill the
// other cells meanwhile), as `board` holds them.
export const restingRow = (board, row, before) => board.map((column, col) => {
  const cell = before[col][row];
  return cell.color > 0 && cell.falling === 0 && cell.burst === 0 ? column[row].color : '-';
});
