// Every picture of the data folder: present, 24-bit, the exact size and frame
// grid the game cuts it into, and drawn so that the game's own drawing on top
// of it (numbers, typed text, menu titles) lands where the picture left room.
#include <gtest/gtest.h>

#include <cctype>
#include <queue>
#include <set>
#include <tuple>

#include "data_readers.h"

namespace tunnex::datatest {
namespace {

// Sprite frames and font cells are judged by their count of non-black pixels, opaque pictures by
// their number of distinct colours.
enum class Kind { kSprite, kFont, kOpaque };

struct PictureEntry {
    const char* file;  // under data/
    int width, height, across, down;
    Kind kind;
    // letters.bmp uses 0, and its blank first cell is skipped anyway.
    int minPixels = 1;  // visible pixels every sprite or glyph frame must have
};

// Drives the parameterised picture tests, and the sprite-sheet test loops over the same table.
const PictureEntry kPictures[] = {
    {"images/tunnex.bmp", 160, 240, 4, 6, Kind::kSprite, 300},
    {"images/monster.bmp", 160, 240, 4, 6, Kind::kSprite, 300},
    {"images/plrdead.bmp", 40, 600, 1, 15, Kind::kSprite, 4},
    {"images/stone.bmp", 40, 40, 1, 1, Kind::kSprite, 300},
    {"images/coin.bmp", 40, 400, 1, 10, Kind::kSprite, 40},
    {"images/life.bmp", 40, 160, 1, 4, Kind::kSprite, 200},
    {"images/killall.bmp", 40, 120, 1, 3, Kind::kSprite, 200},
    {"images/bonus.bmp", 40, 120, 1, 3, Kind::kSprite, 200},
    {"images/endlevel.bmp", 40, 280, 1, 7, Kind::kSprite, 200},
    {"images/maskcirc.bmp", 40, 40, 1, 1, Kind::kSprite, 1000},
    {"images/numbers.bmp", 160, 25, 10, 1, Kind::kFont, 60},
    {"images/letters.bmp", 378, 17, 27, 1, Kind::kFont, 0},
    {"images/menubar.bmp", 300, 82, 1, 2, Kind::kOpaque},
    {"images/menubg.bmp", 640, 137, 1, 1, Kind::kOpaque},
    {"images/check.bmp", 26, 26, 1, 1, Kind::kOpaque},
    {"images/slider.bmp", 125, 170, 1, 5, Kind::kOpaque},
    {"images/statusbar.bmp", 640, 40, 1, 1, Kind::kOpaque},
    {"images/msg_passis.bmp", 300, 200, 1, 1, Kind::kOpaque},
    {"images/msg_victory.bmp", 300, 200, 1, 1, Kind::kOpaque},
    {"images/msg_hisc.bmp", 300, 200, 1, 1, Kind::kOpaque},
    {"images/msg_pasenter.bmp", 300, 200, 1, 1, Kind::kOpaque},
    {"images/msg_bk.bmp", 300, 200, 1, 1, Kind::kOpaque},
    {"images/msg_ok.bmp", 120, 80, 1, 2, Kind::kOpaque},
    {"images/msg_yes.bmp", 120, 80, 1, 2, Kind::kOpaque},
    {"images/msg_no.bmp", 120, 80, 1, 2, Kind::kOpaque},
    {"images/help1.bmp", 640, 480, 1, 1, Kind::kOpaque},
    {"images/help2.bmp", 640, 480, 1, 1, Kind::kOpaque},
    {"images/help3.bmp", 640, 480, 1, 1, Kind::kOpaque},
    {"images/help4.bmp", 640, 480, 1, 1, Kind::kOpaque},
    {"images/goodbye.bmp", 640, 480, 1, 1, Kind::kOpaque},
    {"textures/earth.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/sand.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/moss.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/ice.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/lava.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/crystal.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/ruins.bmp", 120, 40, 3, 1, Kind::kOpaque},
    {"textures/deep.bmp", 120, 40, 3, 1, Kind::kOpaque},
};

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

// A failure is recorded without stopping the test, and an empty Bitmap is returned; callers assert
// the width before calling At, so they never index a missing pixel array.
Bitmap Load(const std::string& name) {
    std::string error;
    auto bmp = ReadBmp(DataDir() / name, &error);
    if (!bmp) ADD_FAILURE() << name << ": " << error;
    return bmp ? *bmp : Bitmap{};
}

// Counts pixels that are not pure black, since pure black is the see-through colour.
int CountVisible(const Bitmap& b, Rect r) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += b.At(x, y).IsKey() ? 0 : 1;
    return n;
}

int CountWhere(const Bitmap& b, Rect r, auto pred) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) n += pred(b.At(x, y)) ? 1 : 0;
    return n;
}

// Divides by the rectangle's area, so the rectangle must not be empty.
double MeanLuma(const Bitmap& b, Rect r) {
    double sum = 0;
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) sum += b.At(x, y).Luma();
    return sum / ((r.right - r.left) * (r.bottom - r.top));
}

// Pure-black pixels of a frame that cannot be reached from the frame's border
// through other pure-black pixels: see-through holes inside a sprite's body.
std::vector<std::pair<int, int>> EnclosedKeyPixels(const Bitmap& b, Rect f) {
    // Flood fill in frame coordinates: every pure-black pixel on the four edges is a seed, and the
    // fill spreads through the four neighbours. Pure-black pixels the fill never reaches are
    // returned in bitmap coordinates; for example, a black pixel ringed by coloured ones.
    const int w = f.right - f.left, h = f.bottom - f.top;
    std::vector<char> seen(static_cast<size_t>(w * h), 0);
    std::queue<std::pair<int, int>> todo;
    auto push = [&](int x, int y) {
        // Only unseen pure-black pixels inside the frame enter the queue, so corner pixels pushed
        // twice are queued once.
        if (x < 0 || y < 0 || x >= w || y >= h || seen[y * w + x]) return;
        if (!b.At(f.left + x, f.top + y).IsKey()) return;
        seen[y * w + x] = 1;
        todo.push({x, y});
    };
    for (int x = 0; x < w; ++x) push(x, 0), push(x, h - 1);
    for (int y = 0; y < h; ++y) push(0, y), push(w - 1, y);
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop();
        push(x + 1, y), push(x - 1, y), push(x, y + 1), push(x, y - 1);
    }
    std::vector<std::pair<int, int>> holes;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (!seen[y * w + x] && b.At(f.left + x, f.top + y).IsKey())
                holes.push_back({f.left + x, f.top + y});
    return holes;
}

class PictureTest : public ::testing::TestWithParam<PictureEntry> {};

TEST_P(PictureTest, IsA24BitBottomUpBitmapOfTheTableSize) {
    const PictureEntry& entry = GetParam();
    std::string error;
    auto bmp = ReadBmp(DataDir() / entry.file, &error);
    ASSERT_TRUE(bmp) << entry.file << ": " << error;
    EXPECT_EQ(bmp->infoHeaderSize, 40u) << "BITMAPINFOHEADER expected";
    EXPECT_EQ(bmp->width, entry.width);
    // ReadBmp keeps the height's stored sign, so a top-down (negative height) file fails this
    // check.
    EXPECT_EQ(bmp->height, entry.height) << "bottom-up rows (positive height) of the table height";
}

TEST_P(PictureTest, EveryFrameShowsSomething) {
    const PictureEntry& entry = GetParam();
    const Bitmap b = Load(entry.file);
    ASSERT_EQ(b.width, entry.width);
    const int fw = entry.width / entry.across, fh = entry.height / entry.down;
    for (int row = 0; row < entry.down; ++row) {
        for (int col = 0; col < entry.across; ++col) {
            const Rect f{col * fw, row * fh, (col + 1) * fw, (row + 1) * fh};
            SCOPED_TRACE(std::string(entry.file) + " frame column " + std::to_string(col + 1) +
                         " row " + std::to_string(row + 1));
            if (entry.kind == Kind::kOpaque) {
                // Each colour is packed into one 24-bit int; fewer than 4 distinct colours in a
                // frame counts as a flat fill.
                std::set<int> colours;
                for (int y = f.top; y < f.bottom; ++y)
                    for (int x = f.left; x < f.right; ++x) {
                        const Rgb p = b.At(x, y);
                        colours.insert(p.r << 16 | p.g << 8 | p.b);
                    }
                EXPECT_GE(colours.size(), 4u) << "a flat placeholder";
            } else if (!(entry.kind == Kind::kFont && col == 0 && entry.across == 27)) {
                EXPECT_GE(CountVisible(b, f), entry.minPixels);
            }
        }
    }
}

// Test names may contain only letters, digits and underscores: "images/tunnex.bmp" becomes
// "images_tunnex_bmp".
INSTANTIATE_TEST_SUITE_P(DataFolder, PictureTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(SpriteSheets, PureBlackOnlyAroundTheBodies) {
    for (const PictureEntry& entry : kPictures) {
        if (entry.kind != Kind::kSprite) continue;
        const Bitmap b = Load(entry.file);
        ASSERT_EQ(b.width, entry.width) << entry.file;
        const int fw = entry.width / entry.across, fh = entry.height / entry.down;
        for (int row = 0; row < entry.down; ++row)
            for (int col = 0; col < entry.across; ++col) {
                const auto holes =
                    EnclosedKeyPixels(b, {col * fw, row * fh, (col + 1) * fw, (row + 1) * fh});
                EXPECT_TRUE(holes.empty()) << entry.file << ": " << holes.size()
                                           << " see-through pixel(s) inside the body, first at ("
                                           << (holes.empty() ? 0 : holes[0].first) << ", "
                                           << (holes.empty() ? 0 : holes[0].second) << ")";
            }
    }
}

TEST(SpriteSheets, WalkingFramesMoveAndDirectionsDiffer) {
    for (const char* file : {"images/tunnex.bmp", "images/monster.bmp"}) {
        const Bitmap b = Load(file);
        ASSERT_EQ(b.width, 160) << file;
        // Compares two 40 × 40 blocks by their top-left corners only; the rectangles' right and
        // bottom are left at 0 and never read.
        auto same = [&](Rect a, Rect c) {
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x)
                    if (!(b.At(a.left + x, a.top + y) == b.At(c.left + x, c.top + y))) return false;
            return true;
        };
        // Each column is one direction: at least one of rows 1 to 5 must differ from row 0, and no
        // two columns may share the same first frame.
        for (int d = 0; d < 4; ++d) {
            int distinct = 0;
            for (int f = 1; f < 6; ++f)
                distinct += same({d * 40, 0, 0, 0}, {d * 40, f * 40, 0, 0}) ? 0 : 1;
            EXPECT_GT(distinct, 0) << file << ": direction column " << d << " does not animate";
            for (int e = d + 1; e < 4; ++e)
                EXPECT_FALSE(same({d * 40, 0, 0, 0}, {e * 40, 0, 0, 0}))
                    << file << ": directions " << d << " and " << e << " look the same";
        }
    }
}

TEST(Fonts, CellsAreSeparatedAndTheBlankCellIsEmpty) {
    const Bitmap letters = Load("images/letters.bmp");
    ASSERT_EQ(letters.width, 378);
    // Letter cells are 14 pixels wide (378 / 27), and cell 1 must be fully see-through.
    EXPECT_EQ(CountVisible(letters, {0, 0, 14, 17}), 0) << "cell 1 is the space";
    for (const auto& [file, cells, w] :
         {std::tuple{"images/letters.bmp", 27, 14}, std::tuple{"images/numbers.bmp", 10, 16}}) {
        const Bitmap b = Load(file);
        ASSERT_EQ(b.width, cells * w) << file;
        for (int c = 0; c < cells; ++c) {
            // the outermost columns stay clear, so neighbouring characters never touch
            EXPECT_EQ(CountVisible(b, {c * w, 0, c * w + 1, b.Rows()}), 0)
                << file << " cell " << c + 1;
            EXPECT_EQ(CountVisible(b, {c * w + w - 1, 0, c * w + w, b.Rows()}), 0)
                << file << " cell " << c + 1;
        }
    }
    // every letter differs from every other
    std::set<std::vector<int>> shapes;
    // Cells 1 to 26 are the letters; a set of 26 shapes means no two are alike.
    for (int c = 1; c < 27; ++c) {
        std::vector<int> shape;
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 14; ++x) shape.push_back(letters.At(c * 14 + x, y).IsKey() ? 0 : 1);
        shapes.insert(shape);
    }
    EXPECT_EQ(shapes.size(), 26u);
}

TEST(StatusBar, NumbersLandInDarkFieldsWithALabelBeforeEach) {
    const Bitmap bar = Load("images/statusbar.bmp");
    ASSERT_EQ(bar.width, 640);
    // right edge x of each number (its last digit starts there), and the most digits it shows
    // and where its label may sit: before the field, clear of the previous number
    struct Field {
        const char* name;
        int right, digits, labelLeft, labelRight;
    };
    for (const Field f : {Field{"lives", 93, 2, 0, 77}, Field{"points", 275, 6, 110, 195},
                          Field{"time", 458, 4, 292, 345}, Field{"round", 578, 2, 480, 562}}) {
        // The last digit starts at right and each digit is 16 pixels wide, so points (right 275, 6
        // digits) covers x 195 to 291 between rows 7 and 32.
        const Rect digits{f.right - 16 * (f.digits - 1), 7, f.right + 16, 32};
        EXPECT_EQ(CountWhere(bar, digits, [](Rgb p) { return p.Luma() >= 100; }), 0)
            << f.name << ": something bright where the digits are drawn";
        const Rect label{f.labelLeft, 7, f.labelRight, 32};
        // At least 20 bright pixels must appear between labelLeft and labelRight, which ends where
        // the digit field begins.
        EXPECT_GE(CountWhere(bar, label, [](Rgb p) { return p.Luma() >= 140; }), 20)
            << f.name << ": no label in front of the field";
    }
}

TEST(MenuPictures, FramesAndLevelsReadAsIntended) {
    const Bitmap bar = Load("images/menubar.bmp");
    ASSERT_EQ(bar.Rows(), 82);
    // The two 41-row frames: the lower one must be brighter on average by more than 10.
    EXPECT_GT(MeanLuma(bar, {0, 41, 300, 82}), MeanLuma(bar, {0, 0, 300, 41}) + 10)
        << "frame 2 is the highlighted bar";
    for (const char* file : {"images/msg_ok.bmp", "images/msg_yes.bmp", "images/msg_no.bmp"}) {
        const Bitmap b = Load(file);
        ASSERT_EQ(b.Rows(), 80) << file;
        // For the buttons it is the upper 40-row frame that must be brighter.
        EXPECT_GT(MeanLuma(b, {0, 0, 120, 40}), MeanLuma(b, {0, 40, 120, 80}) + 10)
            << file << ": frame 1 is the highlighted button";
    }
    const Bitmap slider = Load("images/slider.bmp");
    ASSERT_EQ(slider.Rows(), 170);
    int lastLit = -1;
    for (int level = 1; level <= 5; ++level) {
        // Five 34-row bands. A pixel is lit when it is bright (some channel at 150 or above) and
        // coloured (channels spread by more than 60). lastLit starts at -1, so level 1 may light
        // nothing.
        const int lit = CountWhere(slider, {0, (level - 1) * 34, 125, level * 34}, [](Rgb p) {
            return std::max({p.r, p.g, p.b}) >= 150 &&
                   std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 60;
        });
        EXPECT_GT(lit, lastLit) << "slider level " << level << " is not fuller than the one below";
        lastLit = lit;
    }
    // the high-score title is written over the lower part of the header
    const Bitmap header = Load("images/menubg.bmp");
    ASSERT_EQ(header.Rows(), 137);
    // Rows 101 to 136 must stay darker than luma 40 everywhere.
    EXPECT_EQ(CountWhere(header, {0, 101, 640, 137}, [](Rgb p) { return p.Luma() >= 40; }), 0);
}

TEST(ScreenPictures, LeaveRoomForWhatTheGameWrites) {
    // the text box of the message and text-entry screens, in picture coordinates; the game
    // clears it with colour 0 while the player types
    for (const char* file :
         {"images/msg_passis.bmp", "images/msg_hisc.bmp", "images/msg_pasenter.bmp"}) {
        const Bitmap b = Load(file);
        ASSERT_EQ(b.width, 300) << file;
        // The text box, x 30 to 270 and y 75 to 125, must be all pure black.
        EXPECT_EQ(CountVisible(b, {30, 75, 270, 125}), 0)
            << file << ": the text box is not colour 0";
    }
    // the "press SPACE" lines under every help page
    for (int page = 1; page <= 4; ++page) {
        const std::string file = "images/help" + std::to_string(page) + ".bmp";
        const Bitmap b = Load(file);
        ASSERT_EQ(b.width, 640) << file;
        EXPECT_EQ(CountWhere(b, {8, 398, 632, 451}, [](Rgb p) { return p.Luma() >= 40; }), 0)
            << file << ": the footer is not dark";
    }
}

// Each texture is three 40-pixel cells from left to right: wall, clay and tunnel.
TEST(Textures, WallsAndClaySolidBackgroundDarker) {
    for (const char* name : {"earth", "sand", "moss", "ice", "lava", "crystal", "ruins", "deep"}) {
        const Bitmap t = Load(std::string("textures/") + name + ".bmp");
        ASSERT_EQ(t.width, 120) << name;
        // the map layer is drawn with colour 0 as see-through: walls and clay never use it
        EXPECT_EQ(CountWhere(t, {0, 0, 80, 40}, [](Rgb p) { return p.IsKey(); }), 0) << name;
        const double wall = MeanLuma(t, {0, 0, 40, 40});
        const double clay = MeanLuma(t, {40, 0, 80, 40});
        const double tunnel = MeanLuma(t, {80, 0, 120, 40});
        // The tunnel's mean brightness must stay under three quarters of both the clay's and the
        // wall's.
        EXPECT_LT(tunnel, 0.75 * clay) << name << ": the dug tunnel must read darker than the clay";
        EXPECT_LT(tunnel, 0.75 * wall) << name << ": the tunnel must read darker than the wall";
    }
}

TEST(LevelFile, EveryTextureAndTuneARoundNamesExists) {
    const auto levels = SourceDir() / "levels";
    if (!std::filesystem::is_directory(levels)) GTEST_SKIP() << "no level sources";
    int named = 0;
    for (const auto& entry : std::filesystem::directory_iterator(levels)) {
        if (entry.path().extension() != ".txt") continue;
        const auto bytes = ReadAll(entry.path());
        std::string text(bytes.begin(), bytes.end());
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            at = end + 1;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            for (const auto& [key, folder] :
                 {std::pair{"texture=", "textures"}, std::pair{"music=", "sound"}}) {
                const std::string k = key;
                // rfind(k, 0) == 0 is a prefix test: it only looks for k at position 0.
                if (line.rfind(k, 0) == 0) {
                    ++named;
                    EXPECT_TRUE(std::filesystem::is_regular_file(DataDir() / folder /
                                                                 line.substr(k.size())))
                        << entry.path().filename() << " names " << line;
                }
            }
        }
    }
    // When no round names a file, the test reports a skip instead of a silent pass.
    if (named == 0) GTEST_SKIP() << "no round names a texture or a tune";
}

}  // namespace
}  // namespace tunnex::datatest
