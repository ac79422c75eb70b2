// strong_tune: the Texel tuner of the Strong evaluation, and the self-play that makes its data.
//
//   strong_tune selfplay OUT.txt [--games N] [--threads T] [--nodes K] [--seed S]
//       plays N games of the Strong search against itself at K nodes a move, each from a few random opening
//       plies, and writes the quiet positions met (not in check, the move chosen not a capture or promotion,
//       past the opening) as "FEN|result" lines, the result 1, 0.5 or 0 from White's view.
//   strong_tune tune DATA.txt [--epochs E] [--out FILE] [--hand] [--keep-tables]
//       fits the weights (all but material and the piece-square tables with --keep-tables), from those in
//       use (or from the hand-made ones with --hand): finds the sigmoid's scale K, then lowers the mean
//       squared error between 1 / (1 + 10^(-K * score / 400)) and the results with Adam over every weight at
//       once, and writes the weights as an initialiser list (FILE, default eval/strong/strong_tuned.inc),
//       which the evaluation uses in place of its hand-made values once it exists. It prints the error
//       before and after.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "board/movegen.h"
#include "eval/strong/strong_eval.h"
#include "formats/fen.h"
#include "game/game.h"
#include "search/draw.h"
#include "search/engine.h"
#include "search/strong/strong_search.h"

namespace {

long option(int argc, char** argv, const char* name, long fallback) {
    for (int i = 0; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return std::strtol(argv[i + 1], nullptr, 10);
    return fallback;
}
const char* text_option(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 0; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

// ---- Self-play ----

// One game; the positions to keep go to `out`, and the result (White's view) is returned.
double play_game(StrongEngine& engine, Game* game, std::mt19937& random, long nodes, std::vector<std::string>& out) {
    game_new_game(game);
    engine.clear();
    const int random_plies = 6 + int(random() % 5);
    for (int ply = 0; ply < random_plies; ++ply) {
        MoveList legal;
        if (game_legal_moves(game, &legal) == 0) return 0.5;
        game_play_move(game, legal.moves[random() % unsigned(legal.count)]);
    }
    std::vector<std::string> seen;
    int decisive = 0;
    for (int ply = 0; ply < 400; ++ply) {
        MoveList legal;
        if (game_legal_moves(game, &legal) == 0) {
            out.insert(out.end(), seen.begin(), seen.end());
            if (!game->board->in_check) return 0.5;
            return side_colour(game) == WHITE ? 0.0 : 1.0;
        }
        if (game->fifty_counter[game->ply] >= 100 || is_threefold(game) || insufficient_material(game->board)) break;
        StrongLimits limits;
        limits.max_nodes = uint64_t(nodes);
        const StrongResult r = engine.search(game, limits);
        if (!r.best) break;
        const int white_score = side_colour(game) == WHITE ? r.score : -r.score;
        decisive = std::abs(white_score) > 1200
                       ? (white_score > 0 ? std::max(decisive, 0) + 1 : std::min(decisive, 0) - 1)
                       : 0;
        if (decisive >= 8 || decisive <= -8) {
            out.insert(out.end(), seen.begin(), seen.end());
            return decisive > 0 ? 1.0 : 0.0;
        }
        if (ply >= 4 && !game->board->in_check && !move_is_capture(r.best) && !move_promotion(r.best) &&
            std::abs(r.score) < 1500) {
            char buffer[128];
            std::string fen = position_text(game, buffer);
            while (!fen.empty() && (fen.back() == '\n' || fen.back() == '\r')) fen.pop_back();
            seen.push_back(fen);
        }
        if (!game_play_move(game, r.best)) break;
    }
    out.insert(out.end(), seen.begin(), seen.end());
    return 0.5;
}

int selfplay(int argc, char** argv) {
    if (argc < 1) return 2;
    const char* path = argv[0];
    const long games = option(argc, argv, "--games", 1000), threads = option(argc, argv, "--threads", 4);
    const long nodes = option(argc, argv, "--nodes", 5000), seed = option(argc, argv, "--seed", 1);
    const std::string temporary = std::string(path) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "strong_tune: cannot write %s\n", temporary.c_str());
        return 1;
    }
    std::atomic<long> next{0};
    std::mutex lock;
    long written = 0, done = 0;
    std::vector<std::thread> workers;
    for (long t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            StrongEngine engine(8);
            Game* game = game_create();
            if (!game) return;
            game->output = nullptr;
            std::mt19937 random(uint32_t(seed * 7919 + t));
            while (next.fetch_add(1) < games) {
                std::vector<std::string> positions;
                const double result = play_game(engine, game, random, nodes, positions);
                const std::lock_guard<std::mutex> guard(lock);
                for (const std::string& fen : positions) std::fprintf(file, "%s|%.1f\n", fen.c_str(), result);
                written += long(positions.size());
                if (++done % 100 == 0) std::fprintf(stderr, "%ld games, %ld positions\n", done, written);
            }
            game_free(game);
        });
    for (std::thread& w : workers) w.join();
    if (std::fclose(file) != 0 || std::rename(temporary.c_str(), path) != 0) {
        std::fprintf(stderr, "strong_tune: cannot write %s\n", path);
        return 1;
    }
    std::fprintf(stderr, "%ld games, %ld positions in %s\n", done, written, path);
    return 0;
}

// ---- Tuning ----

struct Sample {
    float result;
    float mg_factor;  // the share of the middle-game weights in the score
    float eg_factor;
    uint32_t first;  // into the terms
    uint16_t count;
};
struct Term {
    uint16_t index;
    int16_t count;
};

struct Data {
    std::vector<Sample> samples;
    std::vector<Term> terms;
};

bool load(const char* path, Data& data) {
    std::ifstream in(path);
    if (!in) return false;
    Game* game = game_alloc_line();
    if (!game) return false;
    std::string line;
    StrongTrace trace;
    while (std::getline(in, line)) {
        const size_t bar = line.find('|');
        if (bar == std::string::npos) continue;
        const std::string fen = line.substr(0, bar);
        if (!load_position(game, fen.c_str())) continue;
        strong_evaluate(*game->board, side_colour(game), strong_default_weights(), &trace);
        Sample s;
        s.result = std::strtof(line.c_str() + bar + 1, nullptr);
        s.mg_factor = float(trace.phase) / 24.0f;
        s.eg_factor = float(trace.scale) / 64.0f * float(24 - trace.phase) / 24.0f;
        s.first = uint32_t(data.terms.size());
        s.count = 0;
        for (int i = 0; i < strong_terms::COUNT; ++i)
            if (trace.count[i]) {
                data.terms.push_back({uint16_t(i), trace.count[i]});
                ++s.count;
            }
        data.samples.push_back(s);
    }
    game_free(game);
    return true;
}

double score_of(const Data& data, const Sample& s, const std::vector<double>& w) {
    double mg = 0, eg = 0;
    for (uint32_t k = s.first; k < s.first + s.count; ++k) {
        const Term& t = data.terms[k];
        mg += w[2 * t.index] * t.count;
        eg += w[2 * t.index + 1] * t.count;
    }
    return mg * s.mg_factor + eg * s.eg_factor;
}

double sigmoid(double k, double score) { return 1.0 / (1.0 + std::pow(10.0, -k * score / 400.0)); }

double error(const Data& data, const std::vector<double>& w, double k) {
    double sum = 0;
    for (const Sample& s : data.samples) {
        const double d = s.result - sigmoid(k, score_of(data, s, w));
        sum += d * d;
    }
    return sum / double(data.samples.size());
}

int tune(int argc, char** argv) {
    if (argc < 1) return 2;
    const long epochs = option(argc, argv, "--epochs", 400);
    const char* out_path = text_option(argc, argv, "--out", "eval/strong/strong_tuned.inc");
    Data data;
    if (!load(argv[0], data) || data.samples.empty()) {
        std::fprintf(stderr, "strong_tune: no positions in %s\n", argv[0]);
        return 1;
    }
    std::fprintf(stderr, "%zu positions\n", data.samples.size());
    auto flag = [&](const char* name) {
        return std::find_if(argv, argv + argc, [name](const char* a) { return std::strcmp(a, name) == 0; }) !=
               argv + argc;
    };
    const bool from_hand = flag("--hand");
    // Material and the piece-square tables hold most weights and follow the data's noise most readily.
    const size_t first_free = flag("--keep-tables") ? size_t(2 * strong_terms::MOBILITY_KNIGHT) : 0;
    const StrongWeights& start = from_hand ? strong_hand_weights() : strong_default_weights();
    std::vector<double> w(start.v.begin(), start.v.end());

    // The scale of the sigmoid that fits the hand-made weights best, by golden-section search.
    double lo = 0.2, hi = 3.0;
    for (int i = 0; i < 40; ++i) {
        const double a = hi - (hi - lo) * 0.618, b = lo + (hi - lo) * 0.618;
        if (error(data, w, a) < error(data, w, b))
            hi = b;
        else
            lo = a;
    }
    const double k = (lo + hi) / 2;
    const double before = error(data, w, k);
    std::fprintf(stderr, "K %.4f, error before %.6f\n", k, before);

    // Adam over the full batch; the gradient's constant factors are left to the step size.
    std::vector<double> m(w.size()), v(w.size()), grad(w.size());
    const double rate = 1.0, beta1 = 0.9, beta2 = 0.999;
    const unsigned threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    for (long epoch = 1; epoch <= epochs; ++epoch) {
        std::vector<std::vector<double>> parts(threads, std::vector<double>(w.size()));
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t)
            pool.emplace_back([&, t] {
                std::vector<double>& g = parts[t];
                for (size_t i = t; i < data.samples.size(); i += threads) {
                    const Sample& s = data.samples[i];
                    const double p = sigmoid(k, score_of(data, s, w));
                    const double e = (p - s.result) * p * (1 - p);
                    for (uint32_t j = s.first; j < s.first + s.count; ++j) {
                        const Term& term = data.terms[j];
                        g[2 * term.index] += e * term.count * s.mg_factor;
                        g[2 * term.index + 1] += e * term.count * s.eg_factor;
                    }
                }
            });
        for (std::thread& th : pool) th.join();
        for (size_t i = first_free; i < w.size(); ++i) {
            double g = 0;
            for (unsigned t = 0; t < threads; ++t) g += parts[t][i];
            g /= double(data.samples.size());
            m[i] = beta1 * m[i] + (1 - beta1) * g;
            v[i] = beta2 * v[i] + (1 - beta2) * g * g;
            const double mh = m[i] / (1 - std::pow(beta1, double(epoch))),
                         vh = v[i] / (1 - std::pow(beta2, double(epoch)));
            w[i] -= rate * mh / (std::sqrt(vh) + 1e-12);
        }
        // The king has no material value.
        w[2 * (strong_terms::MATERIAL + KING)] = w[2 * (strong_terms::MATERIAL + KING) + 1] = 0;
        if (epoch % 50 == 0 || epoch == epochs)
            std::fprintf(stderr, "epoch %ld error %.6f\n", epoch, error(data, w, k));
    }
    const double after = error(data, w, k);
    std::fprintf(stderr, "error before %.6f, after %.6f\n", before, after);

    const std::string temporary = std::string(out_path) + ".part";
    FILE* file = std::fopen(temporary.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "strong_tune: cannot write %s\n", temporary.c_str());
        return 1;
    }
    std::fprintf(file, "// Made by tools/strong_tune.cpp from %zu positions: error %.6f before, %.6f after (K %.4f).\n",
                 data.samples.size(), before, after, k);
    for (size_t i = 0; i < w.size(); i += 2)
        std::fprintf(file, "{%ld, %ld},%s", std::lround(w[i]), std::lround(w[i + 1]), (i / 2) % 8 == 7 ? "\n" : " ");
    std::fprintf(file, "\n");
    if (std::fclose(file) != 0 || std::rename(temporary.c_str(), out_path) != 0) {
        std::fprintf(stderr, "strong_tune: cannot write %s\n", out_path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine_init();
    if (argc >= 2 && std::strcmp(argv[1], "selfplay") == 0) return selfplay(argc - 2, argv + 2);
    if (argc >= 2 && std::strcmp(argv[1], "tune") == 0) return tune(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: strong_tune selfplay OUT [--games N] [--threads T] [--nodes K] [--seed S]\n"
                 "       strong_tune tune DATA [--epochs E] [--out FILE] [--hand] [--keep-tables]\n");
    return 2;
}
