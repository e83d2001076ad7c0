#include "app/CaseFromResult.h"

#include "app/material/MaterialFields.h"

#include "core/InputFields.h"

namespace quorvane {

CaseData CaseFromResult(const ResultContents& contents, char separator,
                        const std::string& saveFileName) {
    CaseData data = DefaultCase(separator);
    const GapShape shape = ShapeOf(contents.inputs);
    for (const InputField& field : kInputFields) {
        std::string& text = data.texts[static_cast<std::size_t>(field.field)];
        // The head echoes the sizes and walls of its own geometry; the others keep their
        // defaults.
        if (!FieldUsedBy(field.field, shape))
            continue;
        if (field.field == Field::Geometry) {
            text = GapShapeOption(shape);
            continue;
        }
        switch (field.kind) {
        case FieldKind::Real:
            text = FieldTextOf(field.field, contents.inputs.*field.real, separator);
            break;
        case FieldKind::Count:
            text = std::to_string(contents.inputs.*field.count);
            break;
        case FieldKind::Text:
            text = saveFileName;
            break;
        }
    }
    data.material = contents.inputs.Material;
    return data;
}

} // namespace quorvane
