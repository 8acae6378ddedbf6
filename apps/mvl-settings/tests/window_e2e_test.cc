// The program as a user runs it: photographs of every tab from a real window
// under a virtual X server, and the self-test with no display and no bus.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out;
};

Outcome run(const std::string& command) {
  Outcome result;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe))
    result.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
  std::uint32_t width = 0, height = 0;
  std::vector<std::uint8_t> rgba;
  bool rgba_file = false;

  std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const {
    const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
    return static_cast<std::uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

Picture decode(const fs::path& path) {
  Picture picture;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return picture;
  picture.rgba_file = image.format == PNG_FORMAT_RGBA;
  image.format = PNG_FORMAT_RGBA;
  picture.rgba.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return Picture{};
  picture.width = image.width;
  picture.height = image.height;
  return picture;
}

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "mvl-e2e-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A shell command under a virtual X server, run in the scratch folder, which
  // is also the window's home: the OpenGL driver keeps its shader cache there,
  // not in the user's. The driver is loaded and unloaded inside SDL; what it
  // keeps has no readable stack once it is gone, so leaks are not judged in
  // this process. The window's own code is leak-checked by the headless tests.
  std::string under_x(const std::string& command) const {
    const std::string dir = "'" + dir_.string() + "'";
    return "cd " + dir +
           " && env -u XDG_CACHE_HOME -u XDG_CONFIG_HOME LSAN_OPTIONS=detect_leaks=0 HOME=" + dir +
           " APPDATA=" + dir + " xvfb-run -a -s '-screen 0 1280x800x24' " + command;
  }

  fs::path dir_;
};

TEST_F(ProgramTest, ScreenshotsOfEveryTabUnderARealXServer) {
  const fs::path shots = dir_ / "shots";
  const Outcome r = run(under_x("'" + std::string(MVL_SETTINGS_BIN) + "' --config '" +
                                (dir_ / "none.json").string() + "' --screenshots '" + shots.string() + "'"));
  const char* tabs[] = {"overview", "typing", "macros", "apps", "advanced", "diagnostics"};
  std::string expected;
  for (const char* tab : tabs)
    expected += "Đã chụp " + (shots / (std::string(tab) + ".png")).string() + " (tab " + tab + ")\n";
  expected += "Đã chụp 6 ảnh.\n";
  EXPECT_EQ(r.out, expected);
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(fs::exists(dir_ / "none.json")) << "screenshots write no configuration";

  std::vector<Picture> pictures;
  for (const char* tab : tabs) {
    SCOPED_TRACE(tab);
    Picture picture = decode(shots / (std::string(tab) + ".png"));
    ASSERT_EQ(picture.width, 1040u);
    ASSERT_EQ(picture.height, 720u);
    EXPECT_TRUE(picture.rgba_file);
    std::set<std::uint32_t> colours;
    for (std::uint32_t y = 0; y < picture.height; y += 2) {
      for (std::uint32_t x = 0; x < picture.width; x += 2) colours.insert(picture.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 20u) << "not a blank picture";
    pictures.push_back(std::move(picture));
  }
  // The title of the tab's body, right of the side panel and below the header,
  // differs from one tab to the next.
  auto title_region = [](const Picture& p) {
    std::vector<std::uint32_t> region;
    for (std::uint32_t y = 64; y < 100; ++y) {
      for (std::uint32_t x = 200; x < 500; ++x) region.push_back(p.pixel(x, y));
    }
    return region;
  };
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    for (std::size_t j = i + 1; j < pictures.size(); ++j) {
      EXPECT_NE(title_region(pictures[i]), title_region(pictures[j])) << tabs[i] << " and " << tabs[j];
    }
  }
}

// A screenshot into standard output is the PNG stream alone, whether a pipe
// takes it or the shell sends it into a file; what the program tells of it
// goes to standard error.
TEST_F(ProgramTest, ScreenshotIntoStandardOutputIsAPngAlone) {
  const std::string program = "'" + std::string(MVL_SETTINGS_BIN) + "' --config '" +
                              (dir_ / "none.json").string() + "' --screenshot /dev/stdout";
  const char* ways[][2] = {{"piped", " | cat > piped.png"}, {"redirected", " > redirected.png"}};
  std::string script;
  for (const auto& [name, into] : ways) script += program + " 2> " + name + ".err" + into + "; ";
  const Outcome r = run(under_x("sh -c \"" + script + "\""));
  EXPECT_EQ(r.status, 0);
  for (const auto& [name, into] : ways) {
    SCOPED_TRACE(name);
    const fs::path png = dir_ / (std::string(name) + ".png");
    const std::string bytes = slurp(png);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
    const Picture picture = decode(png);
    EXPECT_EQ(picture.width, 1040u);
    EXPECT_EQ(picture.height, 720u);
    EXPECT_EQ(bytes.substr(bytes.size() - 8, 4), "IEND") << "nothing after the picture";
    EXPECT_EQ(slurp(dir_ / (std::string(name) + ".err")),
              "Đã chụp /dev/stdout (tab overview)\nĐã chụp 1 ảnh.\n");
  }
}

// Started with standard output closed, the window keeps descriptor 1 to
// itself: none of its pipes or sockets takes the number, and a screenshot into
// /dev/stdout fails as a write to a closed descriptor does.
TEST_F(ProgramTest, ClosedStandardOutputIsNotReused) {
  const std::string program =
      "'" + std::string(MVL_SETTINGS_BIN) + "' --config '" + (dir_ / "none.json").string() + "'";
  std::ofstream(dir_ / "run.sh")
      << program << " --screenshot /dev/stdout 2> shot.err >&-\n"
      << "echo status $?\n"
      << program << " --no-tray 2> /dev/null >&- &\n"
      << "for i in $(seq 400); do [ -e /proc/$!/fd/5 ] && break; sleep 0.05; done\n"
      << "readlink /proc/$!/fd/1\n"
      << "kill $!; wait $!\n";
  const Outcome r = run(under_x("sh run.sh"));
  EXPECT_EQ(r.out, "status 1\n/dev/null\n");
  EXPECT_EQ(slurp(dir_ / "shot.err"),
            "marivelle-settings: không ghi được PNG /dev/stdout: Bad file descriptor\nĐã chụp 0 ảnh.\n");
}

TEST_F(ProgramTest, SelfTestNeedsNoDisplayNoBusAndWritesNothing) {
  const fs::path config = dir_ / "none.json";
  const Outcome r =
      run("cd '" + dir_.string() +
          "' && env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS APPDATA='" + dir_.string() +
          "' '" + MVL_SETTINGS_BIN + "' --config '" + config.string() + "' --self-test");
  EXPECT_EQ(r.out, "SELFTEST OK path=" + config.string() + " schema=1 tabs=6\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_empty(dir_)) << "no file created";
}

}  // namespace
