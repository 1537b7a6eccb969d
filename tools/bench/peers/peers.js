#!/usr/bin/env node
// Board generation of two npm word-search generators on the word sets of configs.json, the same
// ones bench/PuzzleBench.cpp uses, so the numbers sit side by side with `scripts/bench Puzzle`.
// Run by hand: npm ci && node peers.js [boards per configuration, default 1000] [--json]
// (--json: one JSON object per line, read by compare.py for the side-by-side ratios)
"use strict";

const fs = require("fs");
const path = require("path");
const WordSearch = require("@blex41/word-search");
const wordsearch = require("wordsearch");

const data = JSON.parse(fs.readFileSync(path.join(__dirname, "configs.json"), "utf8"));
const args = process.argv.slice(2);
const json = args.includes("--json");
const boards = Number(args.find((a) => a !== "--json") || 1000);

const generators = {
  // Eight directions, forbidden words avoided like our filter list.
  "@blex41/word-search": (config, words) =>
    new WordSearch({
      rows: config.rows,
      cols: config.cols,
      dictionary: words,
      maxWords: words.length,
      forbiddenWords: data.filterWords,
      upperCase: false,
    }).words.length,
  // Has no forbidden-word option.
  wordsearch: (config, words) => words.length - wordsearch(words, config.cols, config.rows).unplaced.length,
};

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(sorted.length / 2)] : 0;
}

for (const config of data.configs) {
  for (const [name, generate] of Object.entries(generators)) {
    // Untimed first, so that the timed boards run compiled code.
    for (let i = 0; i < Math.min(boards, 200); i++) generate(config, config.boards[i % config.boards.length]);
    const micros = [];
    let placed = 0;
    let requested = 0;
    let full = 0;
    for (let i = 0; i < boards; i++) {
      const words = config.boards[i % config.boards.length];
      const start = process.hrtime.bigint();
      const used = generate(config, words);
      micros.push(Number(process.hrtime.bigint() - start) / 1000);
      placed += used;
      requested += words.length;
      if (used === words.length) full++;
    }
    const total = micros.reduce((a, b) => a + b, 0);
    if (json) {
      console.log(
        JSON.stringify({
          config: config.name,
          generator: name,
          boardsPerSecond: boards / (total / 1e6),
          placedPct: (100 * placed) / requested,
          fullPct: (100 * full) / boards,
        })
      );
      continue;
    }
    console.log(
      `${config.name.padEnd(6)} ${name.padEnd(20)} ${(boards / (total / 1e6)).toFixed(0).padStart(7)} boards/s` +
        `  mean ${(total / boards).toFixed(1).padStart(8)} us  median ${median(micros).toFixed(1).padStart(8)} us` +
        `  placed ${((100 * placed) / requested).toFixed(1)} %  full boards ${((100 * full) / boards).toFixed(1)} %`
    );
  }
}
