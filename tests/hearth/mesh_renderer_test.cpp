/*
 * Loads small scenes from temporary JSON and checks how a mesh filter and a renderer on one object
 * decide what is drawn. The filter gives a mesh for its current shape and size when asked, and
 * filters with equal fields get the same one. The renderer works out a colour from its material,
 * its own colour and a tint, and whether it shows at all. Tests that look objects up by path must
 * load the grove scene first.
 */
#include "hearth/mesh_renderer.h"

#include <gtest/gtest.h>

#include "hearth/game_object.h"
#include "hearth/temp_content.h"
#include "hearth/world.h"

namespace {

class MeshRendererTest : public ::testing::Test {
 protected:
  // The members below are built before this body runs, so the world exists before its files do and
  // can't read them in its constructor.
  MeshRendererTest() {
    content.Write("build.json", R"({"scenes": ["grove", "broken"]})");
    content.Write("assets/Materials/Pine.json", R"({"type": "Material", "m_Colors": {"_Color": [0.1, 0.4, 0.2]}})");
    content.Write("assets/Materials/Plain.json", R"({"type": "Material"})");
    content.Write("scenes/grove.json", R"({"name": "grove", "objects": [
        {"name": "Pine", "components": [
          {"type": "MeshFilter", "m_Shape": "Cone", "m_Size": [2, 3, 2], "m_Segments": 7},
          {"type": "MeshRenderer", "m_Material": "Materials/Pine", "m_Color": [1, 0, 0]}]},
        {"name": "Other Pine", "components": [
          {"type": "MeshFilter", "m_Shape": "Cone", "m_Size": [2, 3, 2], "m_Segments": 7},
          {"type": "MeshRenderer", "m_Material": "Materials/Plain", "m_Color": [0.5, 0.4, 0.3]}]},
        {"name": "Rock", "components": [
          {"type": "MeshFilter"}, {"type": "MeshRenderer", "m_Enabled": false, "m_CastShadows": false}]}]})");
    content.Write("scenes/broken.json", R"({"name": "broken", "objects": [
        {"name": "Blob", "components": [{"type": "MeshFilter", "m_Shape": "Blob"}]}]})");
  }
  template <class T>
  T& On(const char* path) {
    return *world.FindIncludingInactive(path)->GetComponent<T>();
  }
  // Declared before the world, which takes its root from it: members are built in this order and
  // destroyed in reverse, so the content outlives the world.
  hearth_test::TempContent content;
  hearth::World world{hearth::WorldOptions{.contentRoot = content.Root()}};
};

TEST_F(MeshRendererTest, FiltersOfOneShapeShareOneMeshAndRebuildWhenTheirFieldsChange) {
  ASSERT_TRUE(world.LoadSceneNow("grove"));
  auto& pine = On<hearth::MeshFilter>("/Pine");
  auto& other = On<hearth::MeshFilter>("/Other Pine");
  EXPECT_EQ(pine.m_Shape, hearth::MeshShape::Cone);
  const auto mesh = pine.SharedMesh();
  EXPECT_EQ(mesh->TriangleCount(), 14u) << "seven sides and seven base triangles";
  EXPECT_EQ(other.SharedMesh(), mesh);

  // Writing the public field is enough: the next SharedMesh call gives a mesh of the new size, and
  // the one shared with the pine stays as it was.
  other.m_Size = {4, 6, 4};
  const auto bigger = other.SharedMesh();
  EXPECT_NE(bigger, mesh);
  hearth::Vector3 min, max;
  bigger->GetBounds(min, max);
  EXPECT_FLOAT_EQ(max.y - min.y, 6);
  EXPECT_EQ(pine.SharedMesh(), mesh) << "the other filter keeps its own";

  auto& rock = On<hearth::MeshFilter>("/Rock");
  EXPECT_EQ(rock.SharedMesh()->TriangleCount(), 12u) << "a unit box by default";
}

TEST_F(MeshRendererTest, ACustomMeshIsTheOneSetAndEmptyUntilThen) {
  hearth::GameObject& object = world.CreateGameObject("Custom");
  auto* filter = object.AddComponent<hearth::MeshFilter>();
  filter->m_Shape = hearth::MeshShape::Custom;
  ASSERT_NE(filter->SharedMesh(), nullptr);
  EXPECT_EQ(filter->SharedMesh()->TriangleCount(), 0u);

  // A plane has two triangles, which is why more than two further down proves that the sphere is
  // built and the set mesh no longer used.
  auto mesh = std::make_shared<const hearth::Mesh>(hearth::Mesh::Plane({1, 0, 1}));
  object.GetComponent<hearth::MeshFilter>()->SetMesh(mesh);
  EXPECT_EQ(filter->SharedMesh(), mesh);
  filter->m_Shape = hearth::MeshShape::Sphere;
  EXPECT_GT(filter->SharedMesh()->TriangleCount(), 2u) << "a shape set again is built again";
}

TEST_F(MeshRendererTest, TheColourComesFromTheMaterialElseItsOwnTimesTheTint) {
  ASSERT_TRUE(world.LoadSceneNow("grove"));
  auto& pine = On<hearth::MeshRenderer>("/Pine");
  auto& other = On<hearth::MeshRenderer>("/Other Pine");
  // The material's _Color replaces the renderer's own red outright and is not multiplied with it.
  EXPECT_EQ(pine.FinalColor(), (hearth::Color{0.1f, 0.4f, 0.2f, 1}));
  EXPECT_EQ(other.FinalColor(), (hearth::Color{0.5f, 0.4f, 0.3f, 1})) << "a material without _Color";
  EXPECT_FALSE(pine.IsTranslucent());

  // The tint multiplies channel by channel: (0.5, 0.4, 0.3, 1) times (0, 1, 0, 0.5) is (0, 0.4, 0,
  // 0.5), and the alpha below 1 makes the result translucent.
  other.SetTint({0, 1, 0, 0.5f});
  EXPECT_EQ(other.FinalColor(), (hearth::Color{0, 0.4f, 0, 0.5f}));
  EXPECT_TRUE(other.IsTranslucent());
  other.ClearTint();
  EXPECT_EQ(other.FinalColor(), other.BaseColor());
  EXPECT_FALSE(other.IsTranslucent());
}

TEST_F(MeshRendererTest, DrawsOnlyWhenEnabledOnAnActiveObject) {
  ASSERT_TRUE(world.LoadSceneNow("grove"));
  auto& rock = On<hearth::MeshRenderer>("/Rock");
  EXPECT_FALSE(rock.IsVisible());
  EXPECT_FALSE(rock.m_CastShadows);
  rock.SetEnabled(true);
  EXPECT_TRUE(rock.IsVisible());
  // The renderer itself is still enabled here; the inactive object alone hides it.
  rock.GetGameObject().SetActive(false);
  EXPECT_FALSE(rock.IsVisible());
}

TEST_F(MeshRendererTest, AnUnknownShapeDoesNotLoad) {
  EXPECT_FALSE(world.LoadSceneNow("broken"));
  ASSERT_EQ(world.LastContentErrors().size(), 1u);
  EXPECT_EQ(world.LastContentErrors()[0].pointer, "/objects/0/components/0/m_Shape");
}

}  // namespace
