// The Find Window's four criteria rows: each reads its controls when one changes (check boxes on
// `clicked`, pop-ups on `activated`, text after typing pauses) and fires one event on the Find
// Window's store. Pop-up items are told apart by their item data (stable keys), never by their
// translated titles. Main thread only; made with the window, given the store when it loads.
#pragma once

#include "find_window/search/SearchDescriptor.h"
#include "utilities/Debouncer.h"

#include <QPointer>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace quorvel {

class Store;

class NameRow {
public:
    /// The keys of the search-type pop-up's items, in the form's order.
    static const QStringList& optionKeys();

    NameRow(QCheckBox* enabledCheckbox, QComboBox* searchTypePopup, QPlainTextEdit* valueTextField,
        QCheckBox* caseSensitiveCheckbox, QLabel* problemLabel);
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

    /// Fires at once what a pending pause would fire later (before a search starts).
    void flush();
    bool isCheckingLength() const { return m_isCheckingLength; }

private:
    enum class Sender { other, popup };
    /// The option the field holds for the chosen item, or why it cannot be searched for.
    struct Parsed {
        NameSearchOption option;
        std::optional<QString> problem;
    };
    Parsed parse(const QString& key, bool caseSensitive) const;
    void somethingChanged(Sender sender);
    void textChanged();

    std::shared_ptr<Store> m_store;
    Debouncer m_debouncer { 1.0 };
    QPointer<QCheckBox> m_enabled;
    QPointer<QComboBox> m_searchType;
    QPointer<QPlainTextEdit> m_value;
    QPointer<QCheckBox> m_caseSensitive;
    QPointer<QLabel> m_problem;
    bool m_isCheckingLength = false;
    bool m_settingText = false;
    bool m_showsInvalidPattern = false;
};

class ExtensionRow {
public:
    ExtensionRow(QCheckBox* enabledCheckbox, QComboBox* typePopup, QLineEdit* valueField);
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }
    void flush();

private:
    void onChange();

    std::shared_ptr<Store> m_store;
    Debouncer m_debouncer { 1.0 };
    QPointer<QCheckBox> m_enabled;
    QPointer<QComboBox> m_type;
    QPointer<QLineEdit> m_value;
};

class PackageAndVisibilityRow {
public:
    PackageAndVisibilityRow(QCheckBox* visibilityEnabledCheckbox, QCheckBox* packageEnabledCheckbox, QComboBox* visibilityPopup);
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

private:
    void onVisibilityFieldsChanged();
    void onPackageFieldChanged();

    std::shared_ptr<Store> m_store;
    QPointer<QCheckBox> m_visibilityEnabled;
    QPointer<QCheckBox> m_packageEnabled;
    QPointer<QComboBox> m_visibility;
};

class ItemTypeRow {
public:
    ItemTypeRow(QCheckBox* packageRequirementEnabledCheckbox, QComboBox* packageRequirementPopup);
    void setStore(std::shared_ptr<Store> store) { m_store = std::move(store); }

private:
    void packageRequirementCriterionChanged();

    std::shared_ptr<Store> m_store;
    QPointer<QCheckBox> m_requirementEnabled;
    QPointer<QComboBox> m_requirement;
};

} // namespace quorvel
