// The one enum codec: every named enum reads its canonical lowerCamel name and the older
// spellings content on disk still holds, writes the canonical name, and refuses anything
// else with the choices named, keeping the old value.
#include <gtest/gtest.h>

#include "minigames/grid/board/board.h"
#include "platform/anim/animator_asset.h"
#include "platform/physics2d/body2d.h"
#include "platform/render/shape_mesh.h"
#include "platform/tween/ease.h"
#include "platform/ui/ui_types.h"
#include "support/test_engine.h"

namespace pp::test {
namespace {

struct Read {
    Json in;
    bool ok;
    Json written; // what the value read writes back (canonical), when ok
};

template <class E> void expectCodec(E start, const std::vector<Read>& reads) {
    Registry registry;
    for (const Read& r : reads) {
        SCOPED_TRACE(r.in.dump());
        std::vector<ContentError> errors;
        ReadContext ctx(nullptr, "file.json", errors);
        E v = start;
        FieldTraits<E>::read(r.in, v, ctx);
        if (r.ok) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(FieldTraits<E>::write(v, registry), r.written);
        } else {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(v, start) << "a refused value keeps the old one";
            EXPECT_NE(errors[0].message.find(FieldTraits<E>::expected), std::string::npos);
            // unless a long table gives its own text, the message names every choice
            if constexpr (!requires { EnumNames<E>::expected; }) {
                for (const auto& c : EnumNames<E>::choices)
                    EXPECT_NE(errors[0].message.find('"' + std::string(c.name) + '"'),
                              std::string::npos)
                        << errors[0].message;
            }
        }
    }
}

TEST(EnumCodec, CanonicalAndOldSpellingsReadAndTheCanonicalOneIsWritten) {
    expectCodec(BodyType2D::Dynamic, {{"kinematic", true, "kinematic"},
                                      {"Kinematic", true, "kinematic"},
                                      {"Static", true, "static"},
                                      {"dynamic", true, "dynamic"},
                                      {"KINEMATIC", false, nullptr},
                                      {1, false, nullptr}});
    expectCodec(MeshShape::Box, {{"roundedBox", true, "roundedBox"},
                                 {"quad", true, "quad"},
                                 {"RoundedBox", false, nullptr}});
    expectCodec(ParameterKind::Trigger,
                {{"bool", true, "bool"}, {"trigger", true, "trigger"}, {true, false, nullptr}});
    expectCodec(Board::State::WAIT, {{"processing", true, "processing"},
                                     {2, true, "end"}, // the number older states were written as
                                     {0, true, "wait"},
                                     {3, false, nullptr},
                                     {-1, false, nullptr},
                                     {1.5, false, nullptr}});
    expectCodec(ChildAlign::UpperLeft,
                {{"lowerRight", true, "lowerRight"}, {"LowerRight", false, nullptr}});
    expectCodec(GridFixed::None, {{"rows", true, "rows"}, {"", false, nullptr}});
    expectCodec(AnimProperty::Position,
                {{"rotation3D", true, "rotation3D"}, {"Rotation", false, nullptr}});
    expectCodec(Ease::Linear, {{"outQuad", true, "outQuad"},
                               {"InOutBounce", true, "inOutBounce"},
                               {"outquad", false, nullptr}});
}

} // namespace
} // namespace pp::test
