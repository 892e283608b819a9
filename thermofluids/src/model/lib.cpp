// Registration of the thermofluids model with the engine: the pack, the procedure hook and the
// figure hook in one record per process.
#include "subject_model.h"

#include "embedded_pages.h"
#include "figures.h"
#include "pack_data.h"
#include "panic.h"
#include "procedures.h"

namespace tq {

namespace {

// Never destroyed: worker threads may still read the model while the process ends.
OnceSlot<SubjectModel>& model_slot() {
  static auto* slot = new OnceSlot<SubjectModel>();
  return *slot;
}

}  // namespace

std::string model_data_failure(std::string_view loader_error) {
  std::string text = "the bundled model data is valid: \"";
  for (const char c : loader_error) {
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  return text + "\"";
}

SubjectModel build_subject_model(PackResult (*load)()) {
  PackResult loaded = load();
  if (!loaded.ok()) panic(model_data_failure(loaded.error));
  return SubjectModel{std::move(*loaded.pack), run_native_procedure, &tf::draw_subject_figures};
}

const SubjectModel& subject_model() {
  return model_slot().get([] {
    SubjectModel model = build_subject_model();
    // The process reads the document this once; what it holds lives on in the model.
    release_embedded_pages(pack_document());
    return model;
  });
}

void init_model_once() { (void)subject_model(); }

}  // namespace tq
