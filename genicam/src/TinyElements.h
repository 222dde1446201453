#pragma once
// The child elements that the node kinds read, as one table: a child's name is looked up once
// and each kind's loader switches on the number, so the children of a node may stand in any
// order and an element that no kind reads is told apart from one that this kind does not read.
#include <cstdint>
#include <string>

namespace tyx::cam::gic {

#define TYX_TINY_ELEMENTS(X)                                                                                 \
    X(Extension)                                                                                             \
    X(ToolTip)                                                                                               \
    X(Description)                                                                                           \
    X(DisplayName)                                                                                           \
    X(Visibility)                                                                                            \
    X(EventID)                                                                                               \
    X(pIsImplemented)                                                                                        \
    X(pIsAvailable)                                                                                          \
    X(pIsLocked)                                                                                             \
    X(pBlockPolling)                                                                                         \
    X(ImposedAccessMode)                                                                                     \
    X(pAlias)                                                                                                \
    X(pCastAlias)                                                                                            \
    X(IsDeprecated)                                                                                          \
    X(Streamable)                                                                                            \
    X(pError)                                                                                                \
    X(DocuURL)                                                                                               \
    X(pSelected)                                                                                             \
    X(pInvalidator)                                                                                          \
    X(Value)                                                                                                 \
    X(pValue)                                                                                                \
    X(Min)                                                                                                   \
    X(pMin)                                                                                                  \
    X(Max)                                                                                                   \
    X(pMax)                                                                                                  \
    X(Inc)                                                                                                   \
    X(pInc)                                                                                                  \
    X(IncMode)                                                                                               \
    X(Unit)                                                                                                  \
    X(Representation)                                                                                        \
    X(DisplayNotation)                                                                                       \
    X(DisplayPrecision)                                                                                      \
    X(pIndex)                                                                                                \
    X(ValueIndexed)                                                                                          \
    X(pValueIndexed)                                                                                         \
    X(ValueDefault)                                                                                          \
    X(pValueDefault)                                                                                         \
    X(pValueCopy)                                                                                            \
    X(ValidValueSet)                                                                                         \
    X(pValueSet)                                                                                             \
    X(OnValue)                                                                                               \
    X(OffValue)                                                                                              \
    X(CommandValue)                                                                                          \
    X(pCommandValue)                                                                                         \
    X(PollingTime)                                                                                           \
    X(EnumEntry)                                                                                             \
    X(NumericValue)                                                                                          \
    X(Symbolic)                                                                                              \
    X(IsSelfClearing)                                                                                        \
    X(pFeature)                                                                                              \
    X(IntSwissKnife)                                                                                         \
    X(Address)                                                                                               \
    X(pAddress)                                                                                              \
    X(Length)                                                                                                \
    X(pLength)                                                                                               \
    X(AccessMode)                                                                                            \
    X(pPort)                                                                                                 \
    X(Cachable)                                                                                              \
    X(Sign)                                                                                                  \
    X(Endianess)                                                                                             \
    X(LSB)                                                                                                   \
    X(MSB)                                                                                                   \
    X(Bit)                                                                                                   \
    X(StructEntry)                                                                                           \
    X(pVariable)                                                                                             \
    X(Constant)                                                                                              \
    X(Expression)                                                                                            \
    X(Formula)                                                                                               \
    X(FormulaTo)                                                                                             \
    X(FormulaFrom)                                                                                           \
    X(Slope)                                                                                                 \
    X(IsLinear)                                                                                              \
    X(ChunkID)                                                                                               \
    X(SwapEndianess)                                                                                         \
    X(CacheChunkData)                                                                                        \
    X(pChunkID)

enum ETinyElement : std::uint8_t {
    elUnknown = 0,
#define TYX_TINY_ELEMENT_ENUM(name) el##name,
    TYX_TINY_ELEMENTS(TYX_TINY_ELEMENT_ENUM)
#undef TYX_TINY_ELEMENT_ENUM
};

// The element of that name; elUnknown for a name no kind reads.
ETinyElement ElementKind(const std::string& name);

} // namespace tyx::cam::gic
