#pragma once

#include "KTCore/object/Object.h"

#include <cstddef>
#include <iterator>

namespace KTCore {

/// An intrusive list: each node is a member of the object it carries, and the list owns neither.
/// A node leaves its list when it is destroyed or added to another. Range-for yields the payload pointers.
template <class T>
class LinkedList : public Object {
public:
    class Node {
    public:
        explicit Node(T* payload = nullptr) : m_payload(payload) {}
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;
        ~Node() { unlink(); }

        Node* getNext() const { return m_next; }
        Node* getPrev() const { return m_previous; }
        T* getPtr() const { return m_payload; }
        void setPtr(T* payload) { m_payload = payload; }
        bool isLinked() const { return m_list != nullptr; }
        LinkedList* getLinkedList() const { return m_list; }

    private:
        friend class LinkedList;

        void unlink() {
            if (!m_list) {
                return;
            }
            (m_previous ? m_previous->m_next : m_list->m_head) = m_next;
            (m_next ? m_next->m_previous : m_list->m_tail) = m_previous;
            --m_list->m_count;
            m_list = nullptr;
            m_next = nullptr;
            m_previous = nullptr;
        }

        LinkedList* m_list = nullptr;
        T* m_payload;
        Node* m_next = nullptr;
        Node* m_previous = nullptr;
    };

    class Iterator {
    public:
        explicit Iterator(const LinkedList& list) : Iterator(list, list.getHead()) {}
        Iterator(const LinkedList& list, Node* start) : m_list(&list), m_node(start) {}

        void first() { m_node = m_list->getHead(); }
        void next() { m_node = m_node ? m_node->getNext() : nullptr; }
        bool isDone() const { return m_node == nullptr; }
        T* operator*() const { return m_node ? m_node->getPtr() : nullptr; }
        T* operator->() const { return **this; }
        operator T*() const { return **this; }
        void operator++() { next(); }
        bool operator==(std::default_sentinel_t) const { return isDone(); }

    private:
        const LinkedList* m_list;
        Node* m_node;
    };

    LinkedList() = default;
    LinkedList(const LinkedList&) = delete;
    LinkedList& operator=(const LinkedList&) = delete;
    ~LinkedList() override { clear(); }

    void addToHead(Node& node) {
        node.unlink();
        link(node, nullptr, m_head);
    }

    void addToTail(Node& node) {
        node.unlink();
        link(node, m_tail, nullptr);
    }

    void insertAfter(Node& node, Node& existing) {
        node.unlink();
        link(node, isEmpty() ? nullptr : &existing, isEmpty() ? nullptr : existing.m_next);
    }

    void insertBefore(Node& node, Node& existing) {
        node.unlink();
        link(node, isEmpty() ? nullptr : existing.m_previous, isEmpty() ? nullptr : &existing);
    }

    /// Does nothing for a node that is in no list.
    void remove(Node& node) { node.unlink(); }

    void clear() {
        while (m_head) {
            m_head->unlink();
        }
    }

    Node* getHead() const { return m_head; }
    Node* getTail() const { return m_tail; }
    int getCount() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    Iterator begin() const { return Iterator(*this); }
    std::default_sentinel_t end() const { return {}; }

private:
    void link(Node& node, Node* previous, Node* next) {
        node.m_list = this;
        node.m_previous = previous;
        node.m_next = next;
        (previous ? previous->m_next : m_head) = &node;
        (next ? next->m_previous : m_tail) = &node;
        ++m_count;
    }

    int m_count = 0;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
};

} // namespace KTCore
