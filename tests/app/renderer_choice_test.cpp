#include "app/renderer_choice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace tovaru {
namespace {

namespace fs = std::filesystem;

struct RendererCase {
    const char* name;
    MachineDescription machine;
    Renderer expected;
};

TEST(RendererChoice, FollowsTheMachineUnlessTheUserChose) {
    const RendererCase cases[] = {
        {"gpu", {RenderNodes::usable, std::nullopt}, Renderer::engine_default},
        {"no render node", {RenderNodes::absent, std::nullopt}, Renderer::without_dmabuf},
        {"render node we cannot open", {RenderNodes::unopenable, std::nullopt}, Renderer::without_dmabuf},
        // The user's own value is never overridden, whichever way it points.
        {"no gpu, user keeps it on", {RenderNodes::absent, "0"}, Renderer::engine_default},
        {"no gpu, user turns it off", {RenderNodes::absent, "1"}, Renderer::engine_default},
        {"no gpu, user sets it empty", {RenderNodes::absent, ""}, Renderer::engine_default},
        {"unopenable, user keeps it on", {RenderNodes::unopenable, "0"}, Renderer::engine_default},
        {"gpu, user turns it off", {RenderNodes::usable, "1"}, Renderer::engine_default},
    };
    for (const auto& c : cases) EXPECT_EQ(choose_renderer(c.machine), c.expected) << c.name;
}

// A scratch /dev/dri, and the variable cleared for the test's length.
class DescribeMachine : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* value = std::getenv(kDisableDmabufVariable)) saved_ = value;
        ::unsetenv(kDisableDmabufVariable);
        dri_ = fs::temp_directory_path() / ("tovaru-dri-" + std::to_string(::getpid()));
        fs::remove_all(dri_);
        fs::create_directories(dri_);
    }
    void TearDown() override {
        fs::remove_all(dri_);
        if (saved_)
            ::setenv(kDisableDmabufVariable, saved_->c_str(), 1);
        else
            ::unsetenv(kDisableDmabufVariable);
    }
    void touch(const char* name) { std::ofstream(dri_ / name) << ""; }

    fs::path dri_;
    std::optional<std::string> saved_;
};

TEST_F(DescribeMachine, FindsRenderNodesButIgnoresPrimaryNodes) {
    EXPECT_EQ(describe_machine(dri_ / "missing").render_nodes, RenderNodes::absent);
    EXPECT_EQ(describe_machine(dri_).render_nodes, RenderNodes::absent);
    touch("card0");  // a display-only device: no render node, no GPU for the engine
    EXPECT_EQ(describe_machine(dri_).render_nodes, RenderNodes::absent);
    touch("renderD128");
    EXPECT_EQ(describe_machine(dri_).render_nodes, RenderNodes::usable);
}

TEST_F(DescribeMachine, ANodeThatDoesNotOpenIsNoGpu) {
    // A dangling link stands for a node that is there but cannot be opened;
    // unlike a mode of 000, it also fails for root.
    fs::create_symlink(dri_ / "gone", dri_ / "renderD128");
    EXPECT_EQ(describe_machine(dri_).render_nodes, RenderNodes::unopenable);
    // One usable node among unopenable ones is enough.
    touch("renderD129");
    EXPECT_EQ(describe_machine(dri_).render_nodes, RenderNodes::usable);
}

TEST_F(DescribeMachine, ReadsTheUsersSettingAndApplyNeverOverwritesIt) {
    EXPECT_FALSE(describe_machine(dri_).user_setting);
    ::setenv(kDisableDmabufVariable, "0", 1);
    EXPECT_EQ(describe_machine(dri_).user_setting, "0");
    apply_renderer_choice();
    EXPECT_STREQ(std::getenv(kDisableDmabufVariable), "0");
}

}  // namespace
}  // namespace tovaru
