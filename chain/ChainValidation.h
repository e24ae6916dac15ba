// Checking a chain block before it is saved or accepted, and the chain error that turns the
// first fault into its message. The error is filled by the check (or by a caller's own
// check) and reported by the caller; it is never thrown.
#pragma once

#include "chain/ChainBlock.h"
#include "chain/CommandRules.h"

#include <QString>
#include <QStringList>

class CStringTable;

// A chain fault with its message. The fault fields are those of ChainFault; the message is
// built from the string table and the current machine's command names.
class CChainException : public ChainFault
{
public:
    CChainException() = default;
    // A caller's own check may start from one error type (12 "no start part" in the editors).
    explicit CChainException(int errorType) { this->errorType = errorType; }
    virtual ~CChainException() = default;

    // The message of the fault; empty for a type without text or when the table lacks it.
    QString FormatMessage(const CStringTable& strings, const QStringList& commandNames) const;
    // Builds the message into message (and keeps it); TRUE when it is not empty.
    bool GetErrorMessage(QString& message, const CStringTable& strings, const QStringList& commandNames);
    // The message built last.
    const QString& Message() const { return m_strMessage; }

    // The fault fields alone.
    const ChainFault& Fault() const { return *this; }

private:
    QString m_strMessage;
};

// Gives the fault the part numbers the designer sees in the part list of the block.
void NumberChainFault(ChainFault& fault, const PatternMainBlock& block);

// TRUE when the chain passes; otherwise the first fault, in the fixed order of the checks.
bool ValidateChain(const PatternMainBlock& block, ChainFault& fault, int machineType);
// One part; without a block the heel-centre and command-set checks are skipped and actions
// are not looked up.
bool ValidateChainPart(PartFault& fault, const ChainPart& part, const PatternMainBlock* block, int partIndex,
                       int machineType);
bool ValidateCircleControlWord(CircleControlFault& fault, const ChainPart& part, const PatternMainBlock* block,
                               int machineType, CircleControlWord word);
// One action record; also used when an action file is read (without the heel rule).
bool ValidateChainAction(ActionFault& fault, const tagChainAction& action, bool isHeelAction);
// One command row; commandFault is 2, 3 (low speed), 4 (code 28) or 6 (code 31) for a value
// out of its range.
bool ValidateCommand(int& commandFault, BIT_CMD_UNION word, const CommandContext& context, int machineType);

// The message parts, for callers that show a part's fault on its own.
QString FormatPartFaultText(const PartFault& fault, const CStringTable& strings, const QStringList& commandNames);
QString FormatCommandFaultText(int commandFault, const CStringTable& strings, const QStringList& commandNames);
QString FormatCircleControlFaultText(const CircleControlFault& fault, const CStringTable& strings);
QString FormatActionFaultText(const ActionFault& fault, const CStringTable& strings);
