#!/bin/sh
# libtyxir exports the code of every static library it takes in whole, also where nothing inside
# the library calls it: one symbol of each part must be among the library's dynamic symbols.
#     tyxir_exports.sh <path of libtyxir.so>
# Exit 77 (skipped) without nm.
lib="$1"
command -v nm >/dev/null 2>&1 || { echo "nm is missing: skipped"; exit 77; }
symbols="$(nm -DC --defined-only "$lib")" || exit 1
failed=0
for wanted in \
    'tyx::ir::CPipeline::GetVbqFusionLevelAndSpan(double&, double&)' \
    'tyx::ir::CPipeline::PostChangeUnit()' \
    'tyx::ir::CRealtime::Connect(tyx::cam::SCameraInfo const&)' \
    'tyx::ir::CReducer::Reduce()' \
    'tyx::ir::CImageRenderer::Render(tyx::SBitmap&)' \
    'tyx::ir::CSpatialImageFilter::' \
    'mfl::ParseSymbol('; do
    if printf '%s\n' "$symbols" | grep -F -q -- "$wanted"; then
        echo "ok   $wanted"
    else
        echo "FAIL $wanted is not exported"
        failed=1
    fi
done
exit $failed
