/*
 * Finds a plan for one round by playing it again and again in the driven game. Each attempt
 * replays the decisions kept so far, then a pilot chooses at every square from a cost map.
 * SquareGrid reads the playfield, DistanceToGoals runs a cheapest-path search out from the goal
 * squares, and the neighbour with the lowest entry cost plus distance comes first. A failed
 * attempt raises the cost around the death square and backs up to an earlier decision to try its
 * next option; the first won attempt returns its plan. Once half the attempts are spent without a
 * win, the level end becomes a goal and the decisions start over.
 */
#include "Search.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <queue>

#include "MeClsLevelMap.h"
#include "clsGlobals.h"
#include "clsLevelMap.h"
#include "clsMonster.h"
#include "clsPlayer.h"
#include "clsStone.h"

namespace tunnex::solver {
namespace {

// Side of a square in screen units.
constexpr int32_t kBox = 40;
// Map rows hold four cells per square along each axis.
constexpr int32_t kCellsPerSquare = 4;
// A decision made on a square boundary is held for this many frames.
constexpr int32_t kFramesPerSquare = 4;
// A quarter of the int32 range, so that a few of these added together still do not overflow.
constexpr int32_t kBlocked = std::numeric_limits<int32_t>::max() / 4;

// Screen y grows downwards, so Up is -1.
constexpr int32_t kDx[4] = {1, 0, -1, 0};  // in the order of Steer
constexpr int32_t kDy[4] = {0, -1, 0, 1};

// One choice of the pilot: a direction (or a wait) held for some frames.
struct Decision {
    // First frame the decision covers.
    int32_t frame = 0;
    // Options from best to worst, as Options sorts them.
    std::vector<Steer> options;
    // Index of the option played; BackUp advances it.
    size_t chosen = 0;
    int32_t frames = kFramesPerSquare;
};

// What the pilot sees of the playfield, one entry per file square.
class SquareGrid {
  public:
    // Builds the square view from the current game state. Cells fold into squares: a wall cell
    // makes the whole square a wall, and clay marks it unless it is a wall. Then stones, monsters
    // and the monsters' ground are laid over. monsterNear_ starts at 99 and keeps that value for
    // squares more than four squares from every monster.
    explicit SquareGrid(clsLevelMap& levelMap) {
        const MeClsLevelMap& map = levelMap.Map();
        w_ = map.WidthFileSq();
        h_ = map.HeightFileSq();
        terrain_.assign(static_cast<size_t>(w_ * h_), '0');
        stone_.assign(terrain_.size(), false);
        fallingAbove_.assign(terrain_.size(), false);
        looseAbove_.assign(terrain_.size(), false);
        monsterNear_.assign(terrain_.size(), 99);
        for (int32_t row = 0; row < h_ * kCellsPerSquare; ++row) {
            const std::string_view cells = map.MapRow(row);
            for (int32_t col = 0; col < w_ * kCellsPerSquare && col < int32_t(cells.size()); ++col)
                NoteCell(col / kCellsPerSquare, row / kCellsPerSquare, cells[size_t(col)]);
        }
        for (int i = 0; i < levelMap.StoneCount(); ++i) NoteStone(levelMap.Stone(i));
        for (const auto& monster : levelMap.Monsters()) NoteMonster(monster->MePlayer());
        MarkMonsterGround();
    }

    int32_t w() const { return w_; }
    int32_t h() const { return h_; }
    bool Inside(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    size_t At(int32_t x, int32_t y) const { return size_t(y * w_ + x); }
    // Squares outside the grid, walls and stone squares are closed; clay and open squares are not.
    bool Enterable(int32_t x, int32_t y) const {
        return Inside(x, y) && terrain_[At(x, y)] != 'W' && !stone_[At(x, y)];
    }
    bool StoneAt(int32_t x, int32_t y) const { return Inside(x, y) && stone_[At(x, y)]; }
    // Valid only after SetGoals has sized goal_.
    bool IsGoal(int32_t x, int32_t y) const { return goal_[At(x, y)]; }
    bool AnyGoal() const { return std::find(goal_.begin(), goal_.end(), true) != goal_.end(); }
    int32_t MonsterDistance(int32_t x, int32_t y) const { return monsterNear_[At(x, y)]; }
    char Terrain(int32_t x, int32_t y) const { return terrain_[At(x, y)]; }

    // What entering the square costs the pilot, with what it has learnt of deaths.
    int32_t EnterCost(int32_t x, int32_t y, const std::vector<int32_t>& learnt) const {
        // Adds to a base of 1 plus what deaths taught. A monster at distance 0, 1 or 2 adds 3000,
        // 300 or 20, and there is more for a stone above, a falling stone's path, a resting
        // stone's drop path and the monsters' ground. A square one away from a monster, with a
        // stone above, costs 1 + 300 + 3 = 304 before learning.
        if (!Enterable(x, y)) return kBlocked;
        int32_t cost = 1 + learnt[At(x, y)];
        const int32_t monster = monsterNear_[At(x, y)];
        if (monster == 0) cost += 3000;
        if (monster == 1) cost += 300;
        if (monster == 2) cost += 20;
        if (StoneAt(x, y - 1)) cost += 3;
        if (fallingAbove_[At(x, y)]) cost += 30;
        if (looseAbove_[At(x, y)]) cost += 200;
        // Open ground a monster can walk to is its hunting ground, wherever the
        // monster is now.
        if (hunted_[At(x, y)]) cost += 500;
        // Digging beside it opens the way to the player.
        else if (BesideHunted(x, y))
            cost += 250;
        return cost;
    }

    // Coins are always goals; kill-all bonuses and level ends are goals only when asked for.
    void SetGoals(bool withKillAll, bool withLevelEnd) {
        goal_.assign(terrain_.size(), false);
        for (size_t i = 0; i < goal_.size(); ++i)
            goal_[i] = coin_[i] || (withKillAll && killAll_[i]) || (withLevelEnd && levelEnd_[i]);
        // A vault, the walled room of a level end, is the last thing to enter:
        // its door may shut behind the player.
        const std::vector<bool> vault = Vault();
        // If every goal lies in the vault, all are kept. Otherwise the vault's squares stop being
        // goals, except its level ends.
        bool outside = false;
        for (size_t i = 0; i < goal_.size(); ++i) outside = outside || (goal_[i] && !vault[i]);
        if (!outside) return;
        for (size_t i = 0; i < goal_.size(); ++i)
            if (vault[i] && !levelEnd_[i]) goal_[i] = false;
    }
    bool AnyMonster() const { return anyMonster_; }

    // Clay that holds a stone over a monster's ground: dug out, the stone drops
    // into the den. Worth it only where coins lie in a den.
    void AddTrapGoals() {
        // Needs goal_ from SetGoals. A trap square is clay with a stone right above and the
        // monsters' ground right below; the first and last rows cannot have both.
        bool coinsInDens = false;
        for (size_t i = 0; i < goal_.size(); ++i)
            coinsInDens = coinsInDens || (coin_[i] && hunted_[i]);
        if (!coinsInDens) return;
        for (int32_t y = 1; y + 1 < h_; ++y)
            for (int32_t x = 0; x < w_; ++x)
                if (terrain_[At(x, y)] == 'x' && StoneAt(x, y - 1) && hunted_[At(x, y + 1)])
                    goal_[At(x, y)] = true;
    }
    // Clay under a stone: dug out, the stone drops and may open a way it shut.
    void AddReleaseGoals() {
        // Marks every clay square under a stone, with no check of what lies below.
        for (int32_t y = 1; y < h_; ++y)
            for (int32_t x = 0; x < w_; ++x)
                if (terrain_[At(x, y)] == 'x' && StoneAt(x, y - 1)) goal_[At(x, y)] = true;
    }

  private:
    // Called once per cell, and several cells fall into one square, so 'W' overrides and 'x'
    // yields to it. The coin, kill-all and level-end flags are sized at the first cell.
    void NoteCell(int32_t x, int32_t y, char c) {
        if (!Inside(x, y)) return;
        char& t = terrain_[At(x, y)];
        if (c == 'W') t = 'W';
        if (c == 'x' && t != 'W') t = 'x';
        if (coin_.empty()) {
            coin_.assign(terrain_.size(), false);
            killAll_.assign(terrain_.size(), false);
            levelEnd_.assign(terrain_.size(), false);
        }
        if (c == 'C') coin_[At(x, y)] = true;
        if (c == 'K') killAll_[At(x, y)] = true;
        if (c == 'E') levelEnd_[At(x, y)] = true;
    }
    // Every square a sprite's box overlaps.
    template <typename F>
    void Overlapped(const MeClsPlayer& sprite, F&& mark) {
        // Covers the squares from the box's top-left pixel to its bottom-right pixel: x = 60 spans
        // squares 1 and 2, while x = 80 spans only square 2.
        const int32_t x0 = sprite.screenx() / kBox, y0 = sprite.screeny() / kBox;
        const int32_t x1 = (sprite.screenx() + kBox - 1) / kBox;
        const int32_t y1 = (sprite.screeny() + kBox - 1) / kBox;
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                if (Inside(x, y)) mark(x, y);
    }
    void NoteStone(const clsStone& stone) {
        Overlapped(stone.MePlayer(), [&](int32_t x, int32_t y) { stone_[At(x, y)] = true; });
        const int32_t x = stone.MePlayer().screenx() / kBox;
        // The column is taken from the stone's left edge. A resting stone marks up to four open
        // squares below it, stopping at a coin or stone, as its drop path. A falling stone marks
        // every open square from its own row down to the first square that is not open.
        if (stone.Mode() != clsStone::kModeFalling) {
            // Nothing holds it but, maybe, the player: it comes down that column.
            const int32_t below = stone.MePlayer().screeny() / kBox + 1;
            for (int32_t y = below; y < below + 4 && Inside(x, y); ++y) {
                if (terrain_[At(x, y)] != '0' || coin_[At(x, y)] || stone_[At(x, y)]) break;
                looseAbove_[At(x, y)] = true;
            }
            return;
        }
        for (int32_t y = stone.MePlayer().screeny() / kBox; y < h_; ++y) {
            if (!Inside(x, y) || terrain_[At(x, y)] != '0') break;
            fallingAbove_[At(x, y)] = true;
        }
    }
    // Each square a monster overlaps gets distance 0, and squares up to four away get their
    // Chebyshev distance, keeping the least over all monsters.
    void NoteMonster(const MeClsPlayer& sprite) {
        anyMonster_ = true;
        Overlapped(sprite, [&](int32_t mx, int32_t my) {
            for (int32_t y = std::max(0, my - 4); y <= std::min(h_ - 1, my + 4); ++y)
                for (int32_t x = std::max(0, mx - 4); x <= std::min(w_ - 1, mx + 4); ++x) {
                    const int32_t d = std::max(std::abs(x - mx), std::abs(y - my));
                    monsterNear_[At(x, y)] = std::min(monsterNear_[At(x, y)], d);
                }
        });
    }

    // Squares outside the grid count as walls, so a square at the edge can be a door.
    bool Wall(int32_t x, int32_t y) const { return !Inside(x, y) || terrain_[At(x, y)] == 'W'; }
    // A door: a square between two walls.
    bool Door(int32_t x, int32_t y) const {
        return (Wall(x - 1, y) && Wall(x + 1, y)) || (Wall(x, y - 1) && Wall(x, y + 1));
    }
    // The squares of the rooms around the level ends, up to their doors.
    std::vector<bool> Vault() const {
        // The flood from the level-end squares stops at walls and doors, so doors stay out of the
        // vault.
        return Flood([&](size_t i) { return bool(levelEnd_[i]); },
                     [&](int32_t x, int32_t y) { return !Wall(x, y) && !Door(x, y); });
    }

    // Every square reached from the seed squares through squares that `enter` allows.
    template <typename Seed, typename Enter>
    std::vector<bool> Flood(Seed seed, Enter enter) const {
        // Depth-first with an explicit stack. `enter` must reject squares outside the grid, since
        // it is checked before the square is indexed.
        std::vector<bool> in(terrain_.size(), false);
        std::vector<size_t> todo;
        for (size_t i = 0; i < terrain_.size(); ++i)
            if (seed(i)) {
                in[i] = true;
                todo.push_back(i);
            }
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            const int32_t x = int32_t(at) % w_, y = int32_t(at) / w_;
            for (int dir = 0; dir < 4; ++dir) {
                const int32_t nx = x + kDx[dir], ny = y + kDy[dir];
                if (!enter(nx, ny) || in[At(nx, ny)]) continue;
                in[At(nx, ny)] = true;
                todo.push_back(At(nx, ny));
            }
        }
        return in;
    }

    bool BesideHunted(int32_t x, int32_t y) const {
        for (int dir = 0; dir < 4; ++dir)
            if (Inside(x + kDx[dir], y + kDy[dir]) && hunted_[At(x + kDx[dir], y + kDy[dir])])
                return true;
        return false;
    }
    // Every open square a monster can walk to from where it is.
    void MarkMonsterGround() {
        // Seeds are the squares a monster overlaps, whatever their terrain. The flood then spreads
        // only through open squares without stones.
        hunted_ = Flood([&](size_t i) { return monsterNear_[i] == 0; },
                        [&](int32_t x, int32_t y) {
                            return Inside(x, y) && terrain_[At(x, y)] == '0' && !stone_[At(x, y)];
                        });
    }

    int32_t w_ = 0, h_ = 0;
    std::vector<char> terrain_;
    std::vector<bool> hunted_;
    std::vector<bool> stone_, fallingAbove_, looseAbove_, coin_, killAll_, levelEnd_, goal_;
    std::vector<int32_t> monsterNear_;
    bool anyMonster_ = false;
};

// The cost from every square to the nearest goal.
std::vector<int32_t> DistanceToGoals(const SquareGrid& grid, const std::vector<int32_t>& learnt) {
    // Every square starts blocked, and the goals are seeded at 0.
    std::vector<int32_t> dist(size_t(grid.w() * grid.h()), kBlocked);
    using Item = std::pair<int32_t, int32_t>;  // cost, square
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
    for (int32_t y = 0; y < grid.h(); ++y)
        for (int32_t x = 0; x < grid.w(); ++x)
            if (grid.IsGoal(x, y)) {
                dist[grid.At(x, y)] = 0;
                open.push({0, y * grid.w() + x});
            }
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        // Skips queue entries made stale by a cheaper later push.
        if (d > dist[size_t(at)]) continue;
        const int32_t x = at % grid.w(), y = at / grid.w();
        // Walking back from a goal, the step from `at` to a neighbour costs entering `at`. A
        // square's distance therefore adds the entry costs of every square after it on the path,
        // the goal included.
        const int32_t step = grid.EnterCost(x, y, learnt);
        // A blocked square ends the path there, except at a goal. A goal still spreads, with its
        // cost capped at 100000, so a goal under a stone stays reachable at a high price.
        if (step >= kBlocked && d > 0) continue;
        for (int dir = 0; dir < 4; ++dir) {
            const int32_t nx = x + kDx[dir], ny = y + kDy[dir];
            if (!grid.Enterable(nx, ny)) continue;
            const int32_t nd = d + std::min(step, 100000);
            if (nd < dist[grid.At(nx, ny)]) {
                dist[grid.At(nx, ny)] = nd;
                open.push({nd, ny * grid.w() + nx});
            }
        }
    }
    return dist;
}

class Searcher {
  public:
    Searcher(int16_t round, std::string home, bool verbose)
        : round_(round), home_(std::move(home)), verbose_(verbose) {}

    SearchResult Run(const SearchLimits& limits) {
        const auto started = std::chrono::steady_clock::now();
        SearchResult result;
        int32_t bestFrame = -1;
        int32_t failsHere = 0;
        while (result.attempts < limits.maxAttempts) {
            const double spent =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            if (spent > limits.maxSeconds) break;
            const RoundOutcome outcome = Attempt();
            ++result.attempts;
            result.framesPlayed += outcome.frames;
            result.outcome = outcome;
            if (verbose_)
                std::fprintf(stderr,
                             "round %d attempt %d: %s at frame %d, square %d,%d (%zu decisions)\n",
                             round_, result.attempts, KindName(outcome.kind), outcome.frames,
                             outcome.deathSquareX, outcome.deathSquareY, decisions_.size());
            if (outcome.kind == RoundOutcome::Kind::Won) {
                result.won = true;
                result.plan = Plan();
                return result;
            }
            // An attempt counts as progress only when it lasts more than 40 frames past the best
            // so far. Otherwise failsHere grows, and BackUp reaches further back.
            if (outcome.frames > bestFrame + 40) {
                bestFrame = outcome.frames;
                failsHere = 0;
            } else {
                ++failsHere;
            }
            Learn(outcome);
            // With half the attempts spent, for example 50 of 100, the level end is allowed once
            // and the decisions start afresh, while what Learn added is kept.
            if (!levelEndAllowed_ && result.attempts * 2 >= limits.maxAttempts) {
                levelEndAllowed_ = true;
                decisions_.clear();
                continue;
            }
            BackUp(outcome, failsHere);
        }
        return result;
    }

  private:
    static const char* KindName(RoundOutcome::Kind kind) {
        switch (kind) {
            case RoundOutcome::Kind::Won:
                return "won";
            case RoundOutcome::Kind::Died:
                return "died";
            case RoundOutcome::Kind::TimeUp:
                return "time up";
            case RoundOutcome::Kind::Stuck:
                break;
        }
        return "stuck";
    }

    // Expands every decision into its frames with the chosen option.
    std::vector<Steer> Plan() const {
        std::vector<Steer> plan;
        for (const Decision& d : decisions_)
            plan.insert(plan.end(), size_t(d.frames), d.options[d.chosen]);
        return plan;
    }

    // Each attempt is a fresh program run. The kept decisions are replayed, and the pilot adds
    // decisions from where they end.
    RoundOutcome Attempt() {
        auto world = std::make_shared<DrivenWorld>(
            round_, Plan(),
            [this](std::vector<Steer>& plan, int32_t frame) { Pilot(plan, frame); });
        RunDriven(world, home_);
        return world->outcome();
    }

    // Adds 40 at the death square and 15 at each of its eight neighbours. Nothing is added without
    // a death or before Options has sized learnt_. The sums stay for all later attempts.
    void Learn(const RoundOutcome& outcome) {
        if (outcome.deathSquareX < 0 || learnt_.empty()) return;
        for (int32_t dy = -1; dy <= 1; ++dy)
            for (int32_t dx = -1; dx <= 1; ++dx) {
                const int32_t x = outcome.deathSquareX + dx, y = outcome.deathSquareY + dy;
                if (x < 0 || y < 0 || x >= learntW_ || y * learntW_ + x >= int32_t(learnt_.size()))
                    continue;
                learnt_[size_t(y * learntW_ + x)] += (dx == 0 && dy == 0) ? 40 : 15;
            }
    }

    // Takes the run up again some decisions before its end, with another choice.
    void BackUp(const RoundOutcome& outcome, int32_t failsHere) {
        // Finds the decision under way when the run ended. With four-frame decisions and an end at
        // frame 10, the frames up to 8 complete two decisions, so `last` is 2.
        size_t last = 0;
        int32_t frame = 0;
        while (last + 1 < decisions_.size() && frame + decisions_[last].frames <= outcome.frames) {
            frame += decisions_[last].frames;
            ++last;
        }
        // How far back grows with repeated failure: failsHere 0 gives 1, 4 gives 3, and 13 gives 1
        // + 6 + 26 = 33.
        const size_t back = size_t(1 + failsHere / 2 + (failsHere > 12 ? failsHere * 2 : 0));
        size_t at = last >= back ? last - back : 0;
        // The latest decision at or before `at` that still has a choice left.
        while (at > 0 && decisions_[at].chosen + 1 >= decisions_[at].options.size()) --at;
        if (decisions_.empty()) return;
        Decision& d = decisions_[at];
        // The option index wraps, so decision 0 starts its options over when no later decision in
        // reach has one left. Decisions after it are dropped and will be made anew by the pilot.
        d.chosen = (d.chosen + 1) % d.options.size();
        decisions_.resize(at + 1);
    }

    void Pilot(std::vector<Steer>& plan, int32_t frame) {
        clsLevelMap& levelMap = *gGlobals->gLevelMap;
        const MeClsPlayer& player = levelMap.Player()->MePlayer();
        Decision d;
        d.frame = frame;
        // Off the square grid the only choices are back or on, for one frame, with the player's
        // Direction taken as a Steer value.
        if (player.screenx() % kBox != 0 || player.screeny() % kBox != 0) {
            // Stopped between squares: back to where it came from, or on.
            const auto dir = static_cast<Steer>(player.Direction() % 4);
            const auto back = static_cast<Steer>((player.Direction() + 2) % 4);
            d.options = {back, dir};
            d.frames = 1;
        } else {
            d.options = Options(levelMap, player);
        }
        // 8 times in 100 the second-best option is played. random_ has a fixed seed and keeps its
        // state across attempts.
        if (d.options.size() > 1 && random_() % 100 < 8) d.chosen = 1;
        decisions_.push_back(d);
        // The decision's frames go into the plan at once, so the pilot is asked again only when
        // they run out.
        plan.insert(plan.end(), size_t(d.frames), d.options[d.chosen]);
    }

    std::vector<Steer> Options(clsLevelMap& levelMap, const MeClsPlayer& player) {
        // The grid is rebuilt from the live game for every decision.
        SquareGrid grid(levelMap);
        if (learnt_.empty()) {
            learnt_.assign(size_t(grid.w() * grid.h()), 0);
            learntW_ = grid.w();
        }
        // The level end wins at once but leaves the coins: it is a goal only once
        // the coins have proved hard.
        const int32_t px = player.screenx() / kBox, py = player.screeny() / kBox;
        // Kill-all bonuses are goals only while a monster exists.
        grid.SetGoals(grid.AnyMonster(), levelEndAllowed_);
        grid.AddTrapGoals();
        std::vector<int32_t> dist = DistanceToGoals(grid, learnt_);
        // Shut in, or the way to the coins shut by a stone: the level end if it
        // can be had, else drop a stone out of the way.
        if (grid.Inside(px, py) && dist[grid.At(px, py)] >= kBlocked) {
            grid.SetGoals(grid.AnyMonster(), true);
            dist = DistanceToGoals(grid, learnt_);
        }
        if (grid.Inside(px, py) && dist[grid.At(px, py)] >= kBlocked) {
            grid.AddReleaseGoals();
            dist = DistanceToGoals(grid, learnt_);
        }
        struct Scored {
            int64_t score;
            Steer steer;
        };
        std::vector<Scored> scored;
        for (int dir = 0; dir < 4; ++dir) {
            const int32_t nx = px + kDx[dir], ny = py + kDy[dir];
            if (!grid.Enterable(nx, ny)) continue;
            // A neighbour's score is its entry cost plus its distance to the goals. An unreachable
            // neighbour scores near kBlocked, which int64_t holds without overflow.
            int64_t score = int64_t(grid.EnterCost(nx, ny, learnt_)) + dist[grid.At(nx, ny)];
            // Going down from under a stone brings the stone down on the player.
            if (dir == 3 && grid.StoneAt(px, py - 1)) score += 5000;
            scored.push_back({score, static_cast<Steer>(dir)});
        }
        const int32_t here = grid.Inside(px, py) ? dist[grid.At(px, py)] : kBlocked;
        const int32_t near = grid.Inside(px, py) ? grid.MonsterDistance(px, py) : 99;
        // Waiting scores the distance from here plus 3, plus 30 more with a monster within two
        // squares, so it comes first only when every move scores higher. stable_sort keeps Steer
        // order on ties, and None is always listed, so the options are never empty.
        scored.push_back({int64_t(here) + 3 + (near <= 2 ? 30 : 0), Steer::None});
        std::stable_sort(scored.begin(), scored.end(),
                         [](const Scored& a, const Scored& b) { return a.score < b.score; });
        std::vector<Steer> options;
        for (const Scored& s : scored) options.push_back(s.steer);
        return options;
    }

    int16_t round_;
    std::string home_;
    bool verbose_;
    std::vector<Decision> decisions_;
    std::vector<int32_t> learnt_;
    int32_t learntW_ = 0;
    std::mt19937 random_{12345};
    // Set only in Run; from then on the level end is a goal for every decision.
    bool levelEndAllowed_ = false;
};

}  // namespace

// A new Searcher per call, so nothing learnt carries over between calls.
SearchResult SolveRound(int16_t round, const std::string& home, const SearchLimits& limits,
                        bool verbose) {
    return Searcher(round, home, verbose).Run(limits);
}

}  // namespace tunnex::solver
