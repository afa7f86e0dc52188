/*
 * Turns "template:NAME" values into shared template data and builds object trees from it. Reading
 * a reference loads the data through the asset store and checks it with a trial build, whose
 * outcome is kept in the data so that later references reuse it. Instantiating runs the real
 * build; if that fails, or copies nest too deeply, the reason is logged and the caller gets a
 * plain object instead.
 */
#include "engine/data/template.h"

#include <string_view>

#include "engine/core/engine.h"
#include "engine/data/asset_store.h"
#include "engine/data/template_data.h"
#include "engine/data/tree_builder.h"

namespace peekshot::engine {

namespace {

// Copies made by the creation hooks of a copy nest. Past this depth a template is taken
// to copy itself without end, which would otherwise end in a stack overflow.
constexpr int kMaxNesting = 64;
// Counts the copies being made right now, across all templates together.
int g_nesting = 0;

// Lowers the count on every way out, including an exception.
struct NestingGuard {
  NestingGuard() { ++g_nesting; }
  ~NestingGuard() { --g_nesting; }
};

// Stands in for a copy that could not be made, so that callers always get an object.
Object& placeholder(Engine& engine, const TemplateData& data, Scene* scene, Object* parent) {
  Object& o = engine.createObject(data.name, scene);
  if (parent) o.setParent(parent, false);
  engine.initialise(o);
  return o;
}

}  // namespace

std::string checkTemplate(Engine& engine, AssetStore& assets, const TemplateData& data) {
  switch (data.check) {
    case TemplateData::Check::Passed:
    // A template that refers to itself, directly or through others, comes back here during its own
    // check; answering "no error" ends the loop, and the outer check still gives the verdict.
    case TemplateData::Check::Running:
      return {};
    case TemplateData::Check::Failed:
      return data.checkError;
    case TemplateData::Check::NotYet:
      break;
  }
  data.check = TemplateData::Check::Running;
  try {
    TreeBuilder builder(engine, &assets, data.file, TreeBuilder::Kind::Template,
                        TreeBuilder::Mode::Check);
    builder.build(data.json, data.name);
    data.check = TemplateData::Check::Passed;
  } catch (const LoadError& e) {
    data.check = TemplateData::Check::Failed;
    data.checkError = e.what();
  }
  return data.checkError;
}

Object& instantiateTemplate(Engine& engine, const TemplateData& data, Scene* scene,
                            Object* parent) {
  // With 64 copies under way, the 65th gets a placeholder.
  if (g_nesting >= kMaxNesting) {
    engine.log().line(data.file + ": copies nest more than " + std::to_string(kMaxNesting) +
                      " deep; the template seems to copy itself when created");
    return placeholder(engine, data, scene, parent);
  }
  NestingGuard guard;
  TreeBuilder builder(engine, &engine.assets(), data.file, TreeBuilder::Kind::Template,
                      TreeBuilder::Mode::Create, scene);
  try {
    builder.build(data.json, data.name, parent);
  } catch (const LoadError& e) {
    // Gives up the partly built tree before the placeholder takes its place.
    builder.discard();
    engine.log().line(e.what());
    return placeholder(engine, data, scene, parent);
  }
  builder.finish();
  return *builder.root();
}

void FieldTraits<TemplateRef>::read(TemplateRef& out, const Json& j, LoadContext& ctx) {
  constexpr std::string_view kPrefix = "template:";
  if (j.is_null()) {
    out = {};
    return;
  }
  // The code after each fail relies on it not returning: `data` is dereferenced below without
  // another test.
  if (!j.is_string() || !j.get_ref<const std::string&>().starts_with(kPrefix))
    ctx.fail("expected \"template:NAME\" or null");
  std::string name = j.get<std::string>().substr(kPrefix.size());
  std::string error;
  auto data = ctx.assets().templ(name, &error);
  if (!data) ctx.fail(error);
  if (std::string bad = checkTemplate(ctx.engine(), ctx.assets(), *data); !bad.empty())
    ctx.fail(bad);
  out = {std::move(name), std::move(data)};
}

Object& instantiate(Engine& engine, const TemplateRef& templ, Object* parent) {
  // Without a parent the scene is passed on as null, which stands for the active scene.
  Scene* scene = parent ? parent->scene() : nullptr;
  if (!templ) {
    Object& empty = engine.createObject("(no template)", scene);
    if (parent) empty.setParent(parent, false);
    engine.initialise(empty);
    return empty;
  }
  return instantiateTemplate(engine, *templ.data, scene, parent);
}

}  // namespace peekshot::engine
